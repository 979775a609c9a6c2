#pragma once
#include "ui/design_types.h"

namespace ui::win32 {

// Design pixels (96 per inch) to the pixels of a screen at dpi, rounded as
// the system rounds its own scaling.
int scaled(int designPixels, int dpi);
Rect scaled(const Rect& design, int dpi);
Size scaled(const Size& design, int dpi);

}  // namespace ui::win32
