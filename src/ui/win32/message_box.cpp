#include "ui/win32/message_box.h"

#include <algorithm>

#include "sys/win32/wide.h"
#include "ui/line_wrap.h"
#include "ui/win32/gdi_handles.h"

namespace ui::win32 {
namespace {

struct ScreenDc {
    HDC dc = ::GetDC(nullptr);
    ~ScreenDc() { ::ReleaseDC(nullptr, dc); }
    ScreenDc() = default;
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
};

RECT workAreaFor(HWND owner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

UINT dpiFor(HWND owner) {
    const UINT dpi = owner ? ::GetDpiForWindow(owner) : ::GetDpiForSystem();
    return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

UniqueFont messageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) return UniqueFont();
    return UniqueFont(::CreateFontIndirectW(&metrics.lfMessageFont));
}

}  // namespace

std::u16string wrappedForMessageBox(HWND owner, std::u16string_view text) {
    const RECT area = workAreaFor(owner);
    // The box adds its icon, margins and frame to the text's width: half the
    // work area for the text leaves room for them at any scale.
    const int widest = std::max<int>(1, (area.right - area.left) / 2);
    const UniqueFont font = messageFont(dpiFor(owner));
    const ScreenDc screen;
    const SelectedObject selected(screen.dc,
                                  font ? static_cast<HGDIOBJ>(font.get()) : ::GetStockObject(DEFAULT_GUI_FONT));
    return wrapLines(text, [&](std::u16string_view line) -> std::size_t {
        const std::wstring_view units = sys::win32::wideView(line);
        INT fitting = 0;
        SIZE extent{};
        const int length = static_cast<int>(units.size());
        if (!::GetTextExtentExPointW(screen.dc, units.data(), length, widest, &fitting, nullptr, &extent))
            return line.size();  // unmeasured: left as the system would show it
        return static_cast<std::size_t>(std::clamp<INT>(fitting, 0, length));
    });
}

int showMessageBox(HWND owner, std::u16string_view text, const wchar_t* caption, UINT type) {
    const std::u16string shown = wrappedForMessageBox(owner, text);
    return ::MessageBoxW(owner, sys::win32::wide(shown), caption, type);
}

}  // namespace ui::win32
