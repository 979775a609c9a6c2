// The command table at work: each button and menu item runs its handler, each
// key its line's handler in the window's state, and the menus follow the lock.
//
// Modifiers are not examined: Ctrl+X acts as X. A key of the table is handled
// before its command runs, so it stays consumed when the command fails: the
// error report is all the user gets, and the focused control never sees the
// key.
#include "app/command_table.h"
#include "app/main_window.h"
#include "ui/keys.h"

namespace app {

void MainWindow::routeCommands() {
    for (const CommandRow& row : commandTable()) {
        if (!row.handler) continue;
        const auto runHandler = [this, handler = row.handler] { (this->*handler)(); };
        if (row.kind == CommandRow::Kind::Button) {
            ui::Panel* button = row.button(*this);
            button->onClick = runHandler;
            button->onMouseDown = [this, button](ui::MouseButton) { pressButton(*button); };
            button->onMouseUp = [this, button](ui::MouseButton) { releaseButton(*button); };
        } else {
            row.menuItem(*this)->onClick = runHandler;
        }
    }
}

void MainWindow::enableMenusFor(bool locked) {
    for (const CommandRow& row : commandTable())
        if (row.kind == CommandRow::Kind::Menu && row.works != WorksWhile::Always)
            row.menuItem(*this)->setEnabled(worksIn(row.works, locked));
}

void MainWindow::runKeyCommand(int virtualKey, bool& handled) {
    if (virtualKey == ui::vk::kSpace) {
        handled = true;  // never typed, in either state
        return;
    }
    // A key that no line gives in this state goes on to the focused control:
    // while locked, letters and Delete reach the password field. A character
    // that came with no key of its own arrives as key 0, which is no line's.
    for (const CommandRow& row : commandTable()) {
        if (row.key == kNoKey || row.key != virtualKey || !worksIn(row.works, locked())) continue;
        handled = true;
        (this->*row.handler)();
        return;
    }
}

}  // namespace app
