/*
 * Does the arithmetic of placing controls: design pixels are scaled to a DPI, and bounds follow
 * the parent's change in size, each axis on its own.
 */
#include "ui/win32/layout.h"

#include <algorithm>

namespace ui::win32 {
namespace {

// One axis: start and length of the control, for the parent's growth.
void anchorAxis(int& start, int& length, bool nearAnchored, bool farAnchored, int growth) {
    // With growth -60, a length of 40 anchored on both sides stops at 0. Anchored on the near side
    // only, nothing changes. With neither, growth 5 shifts the start by 2, since the division
    // drops the fraction.
    if (nearAnchored && farAnchored)
        length = std::max(0, length + growth);
    else if (farAnchored)
        start += growth;
    else if (!nearAnchored)
        start += growth / 2;
}

}  // namespace

int scaled(int designPixels, int dpi) {
    // Rounds half away from zero, as MulDiv does.
    const long long product = static_cast<long long>(designPixels) * dpi;
    return static_cast<int>(product >= 0 ? (product + 48) / 96 : -((-product + 48) / 96));
}

Rect scaled(const Rect& design, int dpi) {
    return Rect{scaled(design.left, dpi), scaled(design.top, dpi), scaled(design.width, dpi), scaled(design.height, dpi)};
}

Rect anchoredBounds(const Rect& design, Anchors anchors, Size parentDesign, Size parentNow) {
    Rect bounds = design;
    anchorAxis(bounds.left, bounds.width, (anchors & kAnchorLeft) != 0, (anchors & kAnchorRight) != 0,
               parentNow.width - parentDesign.width);
    anchorAxis(bounds.top, bounds.height, (anchors & kAnchorTop) != 0, (anchors & kAnchorBottom) != 0,
               parentNow.height - parentDesign.height);
    return bounds;
}

}  // namespace ui::win32
