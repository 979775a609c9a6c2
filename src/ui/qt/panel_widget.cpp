#include "ui/qt/panel_widget.h"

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

}  // namespace

PanelWidget::PanelWidget(Panel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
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
    update();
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
    if (*button == MouseButton::Left) clickPending_ = true;
    panel_.mouseDown(*button);
}

// The second press of a double click gives the pressed look but no second click.
void PanelWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const auto button = modelButton(event->button());
    if (!button) return;
    clickPending_ = false;
    panel_.mouseDown(*button);
}

void PanelWidget::mouseReleaseEvent(QMouseEvent* event) {
    const auto button = modelButton(event->button());
    if (!button) return;
    const bool click = *button == MouseButton::Left && clickPending_ && rect().contains(event->position().toPoint());
    if (*button == MouseButton::Left) clickPending_ = false;
    // As the platform orders them: the click comes first, then the release.
    if (click) panel_.click();
    panel_.mouseUp(*button);
}

}  // namespace ui::qt
