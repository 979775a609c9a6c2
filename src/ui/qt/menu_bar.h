#pragma once
#include <map>
#include <vector>

#include "ui/controls.h"

class QAction;
class QMenuBar;

namespace ui::qt {

// Fills the menu bar with the form's menu tree: captions, item names as
// object names, separators, enabled states. Choosing an item is its click;
// opening a menu is the click of the item that holds it, as on Windows.
// Returns each item's action (a menu's own action for an item with children).
std::map<const MenuItem*, QAction*> buildMenuBar(QMenuBar& bar, const std::vector<MenuItem*>& items);

}  // namespace ui::qt
