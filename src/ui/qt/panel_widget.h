#pragma once
#include <QWidget>

#include "ui/controls.h"

namespace ui::qt {

// A panel drawn with its two bevels and centred caption. Mouse presses (a
// double-click's second press too) and releases of any button go to the
// panel's model, which decides what is a click. Assistive technology sees a
// panel used as a button as a push button named by the caption, described by
// the hint, with a press action that clicks it.
class PanelWidget : public QWidget {
public:
    PanelWidget(Panel& panel, QWidget* parent);

    Panel& panel() const { return panel_; }
    // Takes the model's caption, hint and bevels again, and paints them at
    // once: a command that runs next finds the button drawn released.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Panel& panel_;
};

}  // namespace ui::qt
