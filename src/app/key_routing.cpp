// Single-key commands. Modifiers are not examined: Ctrl+X acts as X. A key of
// the table is handled before its command runs, so it stays consumed when the
// command fails: the error report is all the user gets, and the focused
// control never sees the key.
#include "app/main_window.h"
#include "ui/keys.h"

namespace app {

void MainWindow::runKeyCommand(int virtualKey, bool& handled) {
    if (virtualKey == ui::vk::kSpace) {
        handled = true;  // never typed, in either state
        return;
    }
    if (virtualKey == ui::vk::kReturn) {
        handled = true;
        if (locked())
            logIn();
        else
            openSelected();
        return;
    }
    if (locked()) return;  // letters and Delete reach the password field
    void (MainWindow::*command)() = nullptr;
    switch (virtualKey) {
        case 'X': command = &MainWindow::hideSelected; break;
        case 'Z': command = &MainWindow::showSelected; break;
        case ui::vk::kF5: command = &MainWindow::saveList; break;
        case 'B': command = &MainWindow::openSelectedFile; break;
        case 'N': command = &MainWindow::openFileFolder; break;
        case 'M': command = &MainWindow::openSelectedFolder; break;
        case ui::vk::kDelete: command = &MainWindow::deleteSelected; break;
        default: return;
    }
    handled = true;
    (this->*command)();
}

}  // namespace app
