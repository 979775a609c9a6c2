#include "ui/win32/window_text.h"

#include "sys/win32/wide.h"

namespace ui::win32 {

// Read straight into the string that is returned: an edit may hold a
// password, and no other buffer is to keep a copy of it.
std::u16string windowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = ::GetWindowTextW(window, sys::win32::wide(text), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));  // shorter: the same storage
    return text;
}

}  // namespace ui::win32
