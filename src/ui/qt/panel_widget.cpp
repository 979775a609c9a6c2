#include "ui/qt/panel_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <optional>

#include "ui/qt/colours.h"
#include "ui/qt/fonts.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

const QColor kHighlight(255, 255, 255);
const QColor kShadow(160, 160, 160);

// One bevel of `width` nested one-pixel frames; returns the area inside it.
QRect drawBevel(QPainter& painter, QRect area, Bevel bevel, int width) {
    if (bevel == Bevel::None) return area;
    for (int i = 0; i < width && area.width() > 0 && area.height() > 0; ++i) {
        if (bevel != Bevel::Space) {
            const QColor topLeft = bevel == Bevel::Lowered ? kShadow : kHighlight;
            const QColor bottomRight = bevel == Bevel::Lowered ? kHighlight : kShadow;
            painter.setPen(topLeft);
            painter.drawLine(area.topLeft(), area.topRight());
            painter.drawLine(area.topLeft(), area.bottomLeft());
            painter.setPen(bottomRight);
            painter.drawLine(area.bottomLeft(), area.bottomRight());
            painter.drawLine(area.topRight(), area.bottomRight());
        }
        area.adjust(1, 1, -1, -1);
    }
    return area;
}

std::optional<MouseButton> modelButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return MouseButton::Left;
        case Qt::RightButton: return MouseButton::Right;
        case Qt::MiddleButton: return MouseButton::Middle;
        default: return std::nullopt;
    }
}

// A panel used as a button is announced as a push button that can be
// pressed; any other panel as a panel. A panel that lies under another one
// (the buttons under the password bar) is not on show, whatever its own
// visibility says.
class AccessiblePanel : public QAccessibleWidget {
public:
    explicit AccessiblePanel(PanelWidget* widget)
        : QAccessibleWidget(widget, widget->panel().usedAsButton ? QAccessible::Button : QAccessible::Pane) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (!panel().reachable()) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (panel().usedAsButton) names.prepend(pressAction());
        return names;
    }

    // The press takes the mouse's path to the command: the click runs only
    // while the button can be reached, and not while the window is busy. It
    // runs once the request has been answered, as a command may show a
    // modal box that would keep assistive technology waiting.
    void doAction(const QString& name) override {
        if (name != pressAction() || !panel().usedAsButton) {
            QAccessibleWidget::doAction(name);
            return;
        }
        QMetaObject::invokeMethod(
            widget(),
            [panel = QPointer<QWidget>(widget())] {
                if (panel) static_cast<PanelWidget*>(panel.data())->panel().click();
            },
            Qt::QueuedConnection);
    }

private:
    Panel& panel() const { return static_cast<PanelWidget*>(widget())->panel(); }
};

QAccessibleInterface* accessiblePanelFor(const QString&, QObject* object) {
    if (auto* panel = dynamic_cast<PanelWidget*>(object)) return new AccessiblePanel(panel);
    return nullptr;
}

}  // namespace

PanelWidget::PanelWidget(Panel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
    static const bool announced = (QAccessible::installFactory(accessiblePanelFor), true);
    (void)announced;
    setObjectName(QString::fromStdString(panel.name()));
    setFont(designedFont(panel.font));
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (panel.handCursor) setCursor(Qt::PointingHandCursor);
    refresh();
}

void PanelWidget::refresh() {
    const QString hint = toQString(panel_.hint);
    // A hint that looks like markup is shown as the very characters it holds.
    setToolTip(Qt::mightBeRichText(hint) ? QStringLiteral("<p style='white-space:pre'>%1</p>").arg(hint.toHtmlEscaped())
                                         : hint);
    setAccessibleName(toQString(panel_.caption));
    setAccessibleDescription(hint);
    repaint();
}

void PanelWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(panel_.colour));
    QRect inside = drawBevel(painter, rect(), panel_.bevelOuter(), panel_.bevelWidth);
    inside = drawBevel(painter, inside, panel_.bevelInner(), panel_.bevelWidth);
    if (panel_.caption.empty()) return;
    painter.setPen(panel_.font.systemTextColour ? palette().color(QPalette::WindowText) : toQColor(panel_.font.colour));
    painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, toQString(panel_.caption));
}

void PanelWidget::mousePressEvent(QMouseEvent* event) {
    const auto button = modelButton(event->button());
    if (!button) return;
    // A release the panel never saw (the mouse went to a popup) ends that press unclicked.
    if (panel_.held(*button)) panel_.release(*button, false);
    panel_.press(*button);
}

void PanelWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (const auto button = modelButton(event->button())) panel_.press(*button, true);
}

void PanelWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (const auto button = modelButton(event->button()))
        panel_.release(*button, rect().contains(event->position().toPoint()));
}

}  // namespace ui::qt
