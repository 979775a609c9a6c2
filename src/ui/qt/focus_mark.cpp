/*
 * Draws a dotted frame just inside the given area.
 */
#include "ui/qt/focus_mark.h"

#include <QPainter>
#include <QPen>

namespace ui::qt {

void drawFocusMark(QPaintDevice& surface, const QRect& area, const QColor& colour) {
    QPainter painter(&surface);
    QPen pen(colour);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    // A thin outline reaches one pixel past its rectangle's size: 100 by 20 is drawn as 99 by 19.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

}  // namespace ui::qt
