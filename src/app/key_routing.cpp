// Single-key commands. Modifiers are not examined: Ctrl+X acts as X. A key of
// the table is handled before its command runs, so it stays consumed when the
// command fails: the error report is all the user gets, and the focused
// control never sees the key.
#include "app/main_window.h"
#include "ui/keys.h"

namespace app {

void TForm1::FormShortCut(int virtualKey, bool& Handled) {
    if (virtualKey == ui::vk::kSpace) {
        Handled = true;  // never typed, in either state
        return;
    }
    if (virtualKey == ui::vk::kReturn) {
        Handled = true;
        if (locked())
            Panel3Click();
        else
            OpenSelectedEntry();
        return;
    }
    if (locked()) return;  // letters and Delete reach the password field
    void (TForm1::*command)() = nullptr;
    switch (virtualKey) {
        case 'X': command = &TForm1::mmcClick; break;
        case 'Z': command = &TForm1::mmpClick; break;
        case ui::vk::kF5: command = &TForm1::mmsClick; break;
        case 'B': command = &TForm1::mmb1Click; break;
        case 'N': command = &TForm1::mmn1Click; break;
        case 'M': command = &TForm1::mmm1Click; break;
        case ui::vk::kDelete: command = &TForm1::mmuClick; break;
        default: return;
    }
    Handled = true;
    (this->*command)();
}

}  // namespace app
