#pragma once
#include "ui/design_types.h"

namespace ui {

// Where a control lies once its parent has grown or shrunk from the size it
// was designed in. Each axis on its own:
// - anchored to the near side only: the control stays where it is;
// - to the far side only: it keeps its distance to that side;
// - to both: it keeps both distances and stretches (never below zero);
// - to neither: its centre keeps its proportion of the parent's extent, as
//   in the form designer the window was drawn with.
// Every front-end lays its controls out through this one rule, in whatever
// pixels it works in (bounds and both sizes in the same ones).
Rect anchoredBounds(const Rect& bounds, Anchors anchors, Size parentDesign, Size parentNow);

}  // namespace ui
