#pragma once
#include <QIcon>

#include "ui/design_types.h"

namespace ui::qt {

// The window's own icon, built into the program.
QIcon iconOf(IconId id);

}  // namespace ui::qt
