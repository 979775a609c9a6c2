#include "ui/qt/panel_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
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

// A panel is announced as the push button it serves as.
QAccessibleInterface* accessibleButtonFor(const QString&, QObject* object) {
    if (auto* panel = dynamic_cast<PanelWidget*>(object)) return new QAccessibleWidget(panel, QAccessible::Button);
    return nullptr;
}

}  // namespace

PanelWidget::PanelWidget(Panel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
    static const bool announcedAsButtons = (QAccessible::installFactory(accessibleButtonFor), true);
    (void)announcedAsButtons;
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
