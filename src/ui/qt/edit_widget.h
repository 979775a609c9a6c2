#pragma once
#include <QLineEdit>

#include "ui/controls.h"

class QProxyStyle;

namespace ui::qt {

// A single-line edit that mirrors its model: text, read-only, password
// character and font size. What the user types goes to the model, which may
// refuse it (the field is read-only).
class EditWidget : public QLineEdit {
public:
    EditWidget(Edit& edit, QWidget* parent);
    ~EditWidget() override;

    Edit& edit() const { return edit_; }
    void refreshText();
    void refreshReadOnly();
    void refreshPasswordChar();
    void refreshFontSize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void userEdited(const QString& text);
    // Overwrites the text the line edit holds, in its own storage.
    void overwriteShownText();
    void centreMask();

    Edit& edit_;
    QFont designFont_;
    QProxyStyle* maskStyle_ = nullptr;  // shows the model's password character
};

}  // namespace ui::qt
