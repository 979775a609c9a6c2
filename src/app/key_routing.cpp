// Single-key commands. Modifiers are not examined: Ctrl+X acts as X.
#include "app/main_window.h"
#include "ui/keys.h"

namespace app {

bool TForm1::FormShortCut(int virtualKey) {
    if (virtualKey == ui::vk::kSpace) return true;  // never typed, in either state
    if (virtualKey == ui::vk::kReturn) {
        if (locked())
            Panel3Click();
        else
            OpenSelectedEntry();
        return true;
    }
    if (locked()) return false;  // letters and Delete reach the password field
    switch (virtualKey) {
        case 'X': mmcClick(); return true;
        case 'Z': mmpClick(); return true;
        case ui::vk::kF5: mmsClick(); return true;
        case 'B': mmb1Click(); return true;
        case 'N': mmn1Click(); return true;
        case 'M': mmm1Click(); return true;
        case ui::vk::kDelete: mmuClick(); return true;
        default: return false;
    }
}

}  // namespace app
