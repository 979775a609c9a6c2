#pragma once
#include <QObject>

class QWidget;

namespace ui {
class Form;
}

namespace ui::qt {

// The form's key-down hook: sees every key-down (auto-repeats too) that a
// control of the window receives, before that control does, and hands it
// to the form; a key the form consumes never reaches the control.
class ShortcutFilter : public QObject {
public:
    ShortcutFilter(QWidget& window, Form& form);
    ~ShortcutFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isFirstReceiver(const QWidget& receiver) const;

    QWidget& window_;
    Form& form_;
};

}  // namespace ui::qt
