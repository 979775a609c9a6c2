/*
 * Converts design pixels to screen pixels, with 96 DPI as the one-to-one case.
 */
#include "ui/win32/scaling.h"

namespace ui::win32 {

int scaled(int designPixels, int dpi) {
    // Rounds half away from zero, as MulDiv does.
    const long long product = static_cast<long long>(designPixels) * dpi;
    // 10 at 120 DPI is 12.5 and gives 13; -10 gives -13. The 64-bit product cannot overflow.
    return static_cast<int>(product >= 0 ? (product + 48) / 96 : -((-product + 48) / 96));
}

Rect scaled(const Rect& design, int dpi) {
    return Rect{scaled(design.left, dpi), scaled(design.top, dpi), scaled(design.width, dpi),
                scaled(design.height, dpi)};
}

Size scaled(const Size& design, int dpi) { return Size{scaled(design.width, dpi), scaled(design.height, dpi)}; }

}  // namespace ui::win32
