#pragma once
#include "ui/design_types.h"

namespace ui::win32 {

struct Size {
    int width = 0;
    int height = 0;
};

// Design pixels (96 per inch) to the pixels of a screen at dpi.
int scaled(int designPixels, int dpi);
Rect scaled(const Rect& design, int dpi);

// Where a control lies once its parent has grown or shrunk from its design
// size: a side anchored to the parent keeps its distance to that side; a
// control anchored on both sides stretches; one anchored on neither keeps
// its place relative to the parent's centre.
Rect anchoredBounds(const Rect& design, Anchors anchors, Size parentDesign, Size parentNow);

}  // namespace ui::win32
