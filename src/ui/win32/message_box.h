#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace ui::win32 {

// The system's message box grows as wide as the text's longest line, and a
// long path has no space it could break at: a report naming one came out
// wider than the screen. These boxes get their text with its lines broken
// to fit well inside the work area of the owner's monitor (the primary one
// without an owner), measured in the font the system draws message boxes
// with at that monitor's scale.
int showMessageBox(HWND owner, std::u16string_view text, const wchar_t* caption, UINT type);

// The text as showMessageBox hands it to a box over `owner`.
std::u16string wrappedForMessageBox(HWND owner, std::u16string_view text);

}  // namespace ui::win32
