#pragma once
// The command table (main_window_commands.h) as data, for the routing and
// for the tests that hold the documentation to it.
#include <span>

namespace ui {
class MenuItem;
class Panel;
}  // namespace ui

namespace app {

class MainWindow;

// When a line of the table works: a menu that does not work in the window's
// state is disabled, and a key that does not is left to the focused control.
enum class WorksWhile { Unlocked, Locked, Always };

inline constexpr int kNoKey = 0;

constexpr bool worksIn(WorksWhile works, bool locked) {
    return works == WorksWhile::Always || (works == WorksWhile::Locked) == locked;
}

struct CommandRow {
    enum class Kind { Button, Menu, Item, Separator };
    Kind kind;
    const char* member;             // the member of MainWindow, as the table names it
    const char* name;               // a menu's or item's; a button's is given by the design
    const char* menu;               // an item's or separator's menu, by its member
    const char16_t* caption;        // a menu's or item's; a button's is given by the design
    int key;                        // a virtual-key code, or kNoKey
    WorksWhile works;               // an item's or separator's is its menu's
    void (MainWindow::*handler)();  // none for menus and separators
    const char* handlerName;
    ui::Panel* (*button)(MainWindow&);       // a button's panel in that window
    ui::MenuItem* (*menuItem)(MainWindow&);  // a menu's, item's or separator's
};

// Every line of the table, in its order.
std::span<const CommandRow> commandTable();

}  // namespace app
