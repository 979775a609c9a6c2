#pragma once
#include <windows.h>

#include <string>

namespace ui::win32 {

// The whole text of a window (an edit field's content), at any length, in a
// string of its own: the caller wipes it when it may hold a secret.
std::u16string windowText(HWND window);

}  // namespace ui::win32
