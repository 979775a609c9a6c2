#pragma once
#include <QRect>
#include <QSize>

#include "ui/design_types.h"

namespace ui::qt {

// Where a control lies once its parent has the size `parentNow`, given its
// design bounds inside a parent of size `parentDesign`. An anchored edge keeps
// its distance from that side of the parent; with both sides of an axis
// anchored the control stretches; with neither it keeps its relative centre.
QRect anchoredBounds(const Rect& design, Anchors anchors, QSize parentDesign, QSize parentNow);

}  // namespace ui::qt
