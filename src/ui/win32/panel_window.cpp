#include "ui/win32/panel_window.h"

#include <windowsx.h>

#include <algorithm>

#include "sys/win32/wide.h"

namespace ui::win32 {
namespace {

unsigned bitOf(MouseButton button) { return 1u << static_cast<unsigned>(button); }

void drawBevel(HDC dc, RECT& area, Bevel bevel, int width) {
    if (bevel == Bevel::None) return;
    for (int i = 0; i < width; ++i) {
        if (bevel == Bevel::Raised)
            ::DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        else if (bevel == Bevel::Lowered)
            ::DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        else
            ::InflateRect(&area, -1, -1);  // Space: a flat gap
    }
}

bool isChildMessage(UINT message) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            return true;
        default:
            return false;
    }
}

}  // namespace

void PanelWindow::registerClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = nullptr;  // chosen on WM_SETCURSOR
        windowClass.lpszClassName = kClassName;
        return ::RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

PanelWindow::PanelWindow(Panel& panel, PanelHost& host, HWND parent, Rect bounds, int id)
    : panel_(panel), host_(host), face_(::CreateSolidBrush(colourRef(panel.colour))) {
    registerClass();
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (panel.visible()) style |= WS_VISIBLE;
    ::CreateWindowExW(0, kClassName, L"", style, bounds.left, bounds.top, bounds.width, bounds.height, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), this);
}

PanelWindow::~PanelWindow() {
    if (hwnd_) ::DestroyWindow(hwnd_);
}

LRESULT PanelWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (isChildMessage(message)) return host_.childMessage(message, wParam, lParam);
    switch (message) {
        case WM_PAINT: paint(); return 0;
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
        case WM_LBUTTONDOWN: buttonDown(MouseButton::Left); return 0;
        case WM_RBUTTONDOWN: buttonDown(MouseButton::Right); return 0;
        case WM_MBUTTONDOWN: buttonDown(MouseButton::Middle); return 0;
        case WM_LBUTTONUP: buttonUp(MouseButton::Left, lParam); return 0;
        case WM_RBUTTONUP: buttonUp(MouseButton::Right, lParam); return 0;
        case WM_MBUTTONUP: buttonUp(MouseButton::Middle, lParam); return 0;
        case WM_CAPTURECHANGED: captureLost(); return 0;
        case WM_SETCURSOR:
            if (setCursor(lParam)) return TRUE;
            break;
    }
    return defaultProcedure(message, wParam, lParam);
}

void PanelWindow::paint() {
    PaintScope scope(hwnd_);
    RECT area;
    ::GetClientRect(hwnd_, &area);
    ::FillRect(scope.dc(), &area, face_.get());
    const int width = std::max(1, scaled(panel_.bevelWidth, host_.dpi()));
    drawBevel(scope.dc(), area, panel_.bevelOuter(), width);
    drawBevel(scope.dc(), area, panel_.bevelInner(), width);
    if (panel_.caption.empty()) return;

    SelectedObject font(scope.dc(), host_.fontFor(panel_));
    ::SetBkMode(scope.dc(), TRANSPARENT);
    ::SetTextColor(scope.dc(), panel_.font.systemTextColour ? ::GetSysColor(COLOR_WINDOWTEXT) : colourRef(panel_.font.colour));
    std::u16string caption = panel_.caption;
    ::DrawTextW(scope.dc(), sys::win32::wide(caption), static_cast<int>(caption.size()), &area,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PanelWindow::buttonDown(MouseButton button) {
    if (heldButtons_ & bitOf(button)) return;
    if (heldButtons_ == 0) ::SetCapture(hwnd_);
    heldButtons_ |= bitOf(button);
    panel_.mouseDown(button);
}

void PanelWindow::buttonUp(MouseButton button, LPARAM position) {
    if (!(heldButtons_ & bitOf(button))) return;  // pressed somewhere else
    heldButtons_ &= ~bitOf(button);
    RECT area;
    ::GetClientRect(hwnd_, &area);
    const POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    const bool clicked = button == MouseButton::Left && ::PtInRect(&area, at);
    if (heldButtons_ == 0) ::ReleaseCapture();
    panel_.mouseUp(button);
    if (clicked) panel_.click();
}

void PanelWindow::captureLost() {
    // Another window took the mouse (a dialog, Alt+Tab): the buttons count as
    // released, and nothing was clicked.
    for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        if (!(heldButtons_ & bitOf(button))) continue;
        heldButtons_ &= ~bitOf(button);
        panel_.mouseUp(button);
    }
}

bool PanelWindow::setCursor(LPARAM hitTest) {
    if (LOWORD(hitTest) != HTCLIENT) return false;
    LPCWSTR cursor = IDC_ARROW;
    if (host_.hourglassShown())
        cursor = IDC_WAIT;
    else if (panel_.handCursor)
        cursor = IDC_HAND;
    ::SetCursor(::LoadCursorW(nullptr, cursor));  // a shared system cursor: never destroyed
    return true;
}

}  // namespace ui::win32
