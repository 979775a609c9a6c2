#pragma once
#include <QColor>
#include <QRect>

class QPaintDevice;

namespace ui::qt {

// The mark of a control with the keyboard's focus, as Windows draws it: a
// dotted frame in the colour of the text it surrounds. The style's own mark
// shows only after Tab, and in some controls never (an empty list, a
// read-only text), so the list and the memo draw this one whenever they
// have the focus.
void drawFocusMark(QPaintDevice& surface, const QRect& area, const QColor& colour);

}  // namespace ui::qt
