#pragma once
#include <QWidget>

#include "ui/controls.h"

namespace ui::qt {

// A panel drawn with its two bevels and centred caption. Mouse presses and
// releases of any button go to the panel's model; a primary-button press
// released over the panel is its click.
class PanelWidget : public QWidget {
public:
    PanelWidget(Panel& panel, QWidget* parent);

    Panel& panel() const { return panel_; }
    // Takes the model's caption, hint and bevels again.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Panel& panel_;
    bool clickPending_ = false;  // the primary button went down here and is still held
};

}  // namespace ui::qt
