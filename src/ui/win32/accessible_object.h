#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace ui::win32 {

// What assistive technology is told about a control beyond what the system's
// own accessible object for its class says. Empty texts and a zero role leave
// the system's answer alone.
struct AccessibleDescription {
    std::u16string name;
    std::u16string description;
    long role = 0;
    // Not on show (under another window), whatever the window's own style says.
    bool covered = false;
    // The default action's name and what doing it runs; none leaves the
    // system's. It runs on the caller's thread, so it should only post work.
    std::u16string defaultAction;
    std::function<void()> doDefaultAction;
};

// The answer to WM_GETOBJECT for the client area of `window`: the system's
// standard accessible object for it (the standard proxy of `proxyClass` when
// given and the system has one, else that of the window's own class), with
// what `described` says put in front. 0 when none can be made: the window
// then leaves the message to the system.
LRESULT answerGetObject(HWND window, const wchar_t* proxyClass, WPARAM wParam, const AccessibleDescription& described);

}  // namespace ui::win32
