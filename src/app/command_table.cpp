// The command table's lines as data, and what the compiler checks of them.
#include "app/command_table.h"

#include <iterator>
#include <string_view>

#include "app/main_window.h"
#include "app/main_window_commands.h"

namespace app {
namespace {

using Kind = CommandRow::Kind;

// An item works while its menu does: each menu's state, by the menu's member.
#define DEDUVUVU_NOTHING(...)
#define DEDUVUVU_MENU_STATE(member, name, caption, works) constexpr WorksWhile member##Works = WorksWhile::works;
DEDUVUVU_MAIN_WINDOW_COMMANDS(DEDUVUVU_NOTHING, DEDUVUVU_MENU_STATE, DEDUVUVU_NOTHING, DEDUVUVU_NOTHING)

using Handler = void (MainWindow::*)();
using ButtonOf = ui::Panel* (*)(MainWindow&);
using MenuItemOf = ui::MenuItem* (*)(MainWindow&);

constexpr CommandRow buttonRow(const char* member, int key, WorksWhile works, Handler handler, const char* handlerName,
                               ButtonOf button) {
    return {Kind::Button, member, nullptr, nullptr, nullptr, key, works, handler, handlerName, button, nullptr};
}

constexpr CommandRow menuRow(const char* member, const char* name, const char16_t* caption, WorksWhile works,
                             MenuItemOf menu) {
    return {Kind::Menu, member, name, nullptr, caption, kNoKey, works, nullptr, "", nullptr, menu};
}

constexpr CommandRow itemRow(const char* member, const char* name, const char* menu, const char16_t* caption, int key,
                             WorksWhile works, Handler handler, const char* handlerName, MenuItemOf item) {
    return {Kind::Item, member, name, menu, caption, key, works, handler, handlerName, nullptr, item};
}

constexpr CommandRow separatorRow(const char* member, const char* name, const char* menu, WorksWhile works,
                                  MenuItemOf item) {
    return {Kind::Separator, member, name, menu, u"-", kNoKey, works, nullptr, "", nullptr, item};
}

// Each line of the table as a row; a lambda finds its member in a window.
// clang-format off
#define DEDUVUVU_MEMBER_OF(member) [](MainWindow& window) { return &window.member; }
#define DEDUVUVU_BUTTON_ROW(member, key, works, handler) \
    buttonRow(#member, key, WorksWhile::works, &MainWindow::handler, #handler, DEDUVUVU_MEMBER_OF(member)),
#define DEDUVUVU_MENU_ROW(member, name, caption, works) \
    menuRow(#member, name, caption, WorksWhile::works, DEDUVUVU_MEMBER_OF(member)),
#define DEDUVUVU_ITEM_ROW(member, name, menu, caption, key, handler) \
    itemRow(#member, name, #menu, caption, key, menu##Works, &MainWindow::handler, #handler, \
            DEDUVUVU_MEMBER_OF(member)),
#define DEDUVUVU_SEPARATOR_ROW(member, name, menu) \
    separatorRow(#member, name, #menu, menu##Works, DEDUVUVU_MEMBER_OF(member)),
// clang-format on

constexpr CommandRow kRows[] = {
    DEDUVUVU_MAIN_WINDOW_COMMANDS(DEDUVUVU_BUTTON_ROW, DEDUVUVU_MENU_ROW, DEDUVUVU_ITEM_ROW, DEDUVUVU_SEPARATOR_ROW)};

constexpr bool same(const char* a, const char* b) { return std::string_view(a) == std::string_view(b); }

constexpr bool overlap(WorksWhile a, WorksWhile b) {
    return a == b || a == WorksWhile::Always || b == WorksWhile::Always;
}

// A key means one command in each state of the window.
constexpr bool eachKeyRunsOneHandler() {
    for (const CommandRow& a : kRows)
        for (const CommandRow& b : kRows)
            if (a.key != kNoKey && a.key == b.key && overlap(a.works, b.works) && !same(a.handlerName, b.handlerName))
                return false;
    return true;
}
static_assert(eachKeyRunsOneHandler(), "two lines of the command table give one key two handlers in one state");

// Scenarios and screen readers find a menu or item by its name.
constexpr bool menuNamesAreUnique() {
    for (const CommandRow& a : kRows)
        for (const CommandRow& b : kRows)
            if (&a != &b && a.name && b.name && same(a.name, b.name)) return false;
    return true;
}
static_assert(menuNamesAreUnique(), "two menus or items of the command table share a name");

// Each menu is made before the items in it.
constexpr bool menusStandAboveTheirItems() {
    for (const CommandRow* row = kRows; row != std::end(kRows); ++row) {
        if (!row->menu) continue;
        bool above = false;
        for (const CommandRow* earlier = kRows; earlier != row; ++earlier)
            above = above || (earlier->kind == Kind::Menu && same(earlier->member, row->menu));
        if (!above) return false;
    }
    return true;
}
static_assert(menusStandAboveTheirItems(), "an item of the command table stands above its menu");

}  // namespace

std::span<const CommandRow> commandTable() { return kRows; }

}  // namespace app
