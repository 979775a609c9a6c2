#include "ui/win32/panel_window.h"

#include <oleacc.h>
#include <windowsx.h>

#include <algorithm>

#include "sys/win32/wide.h"
#include "ui/win32/accessible_object.h"

namespace ui::win32 {
namespace {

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
        case WM_MEASUREITEM: return true;
        default: return false;
    }
}

}  // namespace

void PanelWindow::registerClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // The second press of a double-click arrives as a double-click, not as
        // a new press that would click again.
        windowClass.style = CS_DBLCLKS;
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
    // The caption as the window's text: what assistive technology reads.
    std::u16string caption = panel.caption;
    ::CreateWindowExW(0, kClassName, sys::win32::wide(caption), style, bounds.left, bounds.top, bounds.width,
                      bounds.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                      ::GetModuleHandleW(nullptr), this);
}

PanelWindow::~PanelWindow() {
    if (hwnd_) ::DestroyWindow(hwnd_);
}

LRESULT PanelWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (isChildMessage(message)) return host_.childMessage(message, wParam, lParam);
    switch (message) {
        case WM_PAINT: paint(); return 0;
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
        case WM_LBUTTONDOWN: buttonDown(MouseButton::Left, false); return 0;
        case WM_RBUTTONDOWN: buttonDown(MouseButton::Right, false); return 0;
        case WM_MBUTTONDOWN: buttonDown(MouseButton::Middle, false); return 0;
        case WM_LBUTTONDBLCLK: buttonDown(MouseButton::Left, true); return 0;
        case WM_RBUTTONDBLCLK: buttonDown(MouseButton::Right, true); return 0;
        case WM_MBUTTONDBLCLK: buttonDown(MouseButton::Middle, true); return 0;
        case WM_LBUTTONUP: buttonUp(MouseButton::Left, lParam); return 0;
        case WM_RBUTTONUP: buttonUp(MouseButton::Right, lParam); return 0;
        case WM_MBUTTONUP: buttonUp(MouseButton::Middle, lParam); return 0;
        case WM_CAPTURECHANGED: captureLost(); return 0;
        case WM_SETCURSOR:
            if (setCursor(lParam)) return TRUE;
            break;
        case WM_GETOBJECT:
            if (static_cast<LONG>(lParam) == OBJID_CLIENT) {
                if (LRESULT answer = answerGetObject(hwnd_, panel_.usedAsButton ? L"Button" : nullptr, wParam,
                                                     accessibleDescription()))
                    return answer;
            }
            break;
        case kPressMessage: panel_.click(); return 0;
    }
    return defaultProcedure(message, wParam, lParam);
}

// A panel used as a button is a push button whose default action is the
// click; any other panel a pane. Under another window it is not on show.
AccessibleDescription PanelWindow::accessibleDescription() const {
    AccessibleDescription described;
    described.name = panel_.caption;
    described.description = panel_.hint;
    described.role = ROLE_SYSTEM_PANE;
    described.covered = !panel_.reachable();
    if (!panel_.usedAsButton) return described;
    described.role = ROLE_SYSTEM_PUSHBUTTON;
    described.defaultAction = u"Нажать";
    // The click runs from the message loop, as the mouse's does: the caller
    // gets its answer first, and a box the command shows blocks no one.
    HWND window = hwnd_;
    described.doDefaultAction = [window] { ::PostMessageW(window, kPressMessage, 0, 0); };
    return described;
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
    ::SetTextColor(scope.dc(),
                   panel_.font.systemTextColour ? ::GetSysColor(COLOR_WINDOWTEXT) : colourRef(panel_.font.colour));
    std::u16string caption = panel_.caption;
    ::DrawTextW(scope.dc(), sys::win32::wide(caption), static_cast<int>(caption.size()), &area,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void PanelWindow::buttonDown(MouseButton button, bool secondOfDoubleClick) {
    if (panel_.held(button)) return;
    if (!panel_.anyHeld()) ::SetCapture(hwnd_);
    panel_.press(button, secondOfDoubleClick);
}

void PanelWindow::buttonUp(MouseButton button, LPARAM position) {
    if (!panel_.held(button)) return;  // pressed somewhere else
    RECT area;
    ::GetClientRect(hwnd_, &area);
    const POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    // The mouse is let go before a command can run: a message box it shows
    // must get the clicks.
    bool othersHeld = false;
    for (MouseButton other : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
        othersHeld = othersHeld || (other != button && panel_.held(other));
    if (!othersHeld) {
        releasingCapture_ = true;
        ::ReleaseCapture();
        releasingCapture_ = false;
    }
    panel_.release(button, ::PtInRect(&area, at) != FALSE);
}

// Another window took the mouse (a dialog, Alt+Tab): the buttons count as
// released, and nothing was clicked.
void PanelWindow::captureLost() {
    if (!releasingCapture_) panel_.releaseAll();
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
