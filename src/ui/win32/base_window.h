#pragma once
#include <windows.h>

#include <exception>

namespace ui::win32 {

// Shows a failure that escaped a window procedure; never throws.
void reportUnexpectedFailure(const std::exception* failure) noexcept;

// The base of every window class of the front-end: one static window
// procedure per class binds the C++ object at WM_NCCREATE (passed as the
// creation parameter) and forwards each message to Derived::handleMessage.
// No exception crosses into the system: each one is caught at this boundary.
template <class Derived>
class BaseWindow {
public:
    HWND hwnd() const { return hwnd_; }
    bool alive() const { return hwnd_ != nullptr; }

protected:
    BaseWindow() = default;
    ~BaseWindow() = default;
    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Derived* self = nullptr;
        if (message == WM_NCCREATE) {
            self = static_cast<Derived*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            self->hwnd_ = window;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        } else {
            self = reinterpret_cast<Derived*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        }
        if (!self) return ::DefWindowProcW(window, message, wParam, lParam);

        LRESULT result = 0;
        try {
            result = self->handleMessage(message, wParam, lParam);
        } catch (const std::exception& failure) {
            reportUnexpectedFailure(&failure);
        } catch (...) {
            reportUnexpectedFailure(nullptr);
        }
        if (message == WM_NCDESTROY) {
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            self->hwnd_ = nullptr;
        }
        return result;
    }

    LRESULT defaultProcedure(UINT message, WPARAM wParam, LPARAM lParam) {
        return ::DefWindowProcW(hwnd_, message, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
};

}  // namespace ui::win32
