/*
 * Turns a model colour into an opaque QColor, component by component.
 */
#pragma once
#include <QColor>

#include "ui/design_types.h"

namespace ui::qt {

inline QColor toQColor(Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

}  // namespace ui::qt
