#include "ui/win32/window_text.h"

#include "sys/win32/wide.h"

namespace ui::win32 {

std::u16string windowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return sys::win32::fromWide(text);
}

}  // namespace ui::win32
