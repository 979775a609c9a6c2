#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/anchoring.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/win32/form_window.h"
#include "ui/win32/scaling.h"
#include "ui/win32/win32_desktop.h"

namespace ui {
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
}  // namespace ui

namespace testing_win32 {

// Whether the window is a dialog box that shows: a message box, an error
// report, the folder browser.
inline bool isVisibleDialog(HWND window) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    return std::wstring(name) == L"#32770" && ::IsWindowVisible(window);
}

// The first dialog box of the calling thread that shows, or none.
inline HWND visibleDialogOfThisThread() {
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM dialog) -> BOOL {
            if (!isVisibleDialog(window)) return TRUE;
            *reinterpret_cast<HWND*>(dialog) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A small form with one of each kind of control, a menu and a timer, to
// check the window built from it against its design.
class TestForm : public ui::Form {
public:
    TestForm() : ui::Form("TestForm") {
        caption = u"Проба ";
        clientWidth = 400;
        clientHeight = 300;
        minOuterWidth = 300;
        minOuterHeight = 250;
        colour = ui::colourFromValue(0xD9D900);
        font = ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, 11, true, {}};

        bar = &addControl<ui::Panel>("Bar", nullptr);
        bar->bounds = {0, 260, 400, 40};
        bar->anchors = ui::kAnchorLeft | ui::kAnchorRight | ui::kAnchorBottom;
        edit = &addControl<ui::Edit>("Edit", bar);
        edit->bounds = {5, 5, 300, 30};
        edit->anchors = ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight;
        edit->font = ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, 13, false, ui::kNavy};
        edit->colour = ui::Colour{255, 255, 255};
        button = &addControl<ui::Panel>("Button", bar);
        button->bounds = {310, 5, 80, 30};
        button->anchors = ui::kAnchorTop | ui::kAnchorRight;
        button->caption = u"Открыть";
        button->hint = u"Нажмите клавишу \"Enter\"";
        button->handCursor = true;
        button->colour = ui::kAqua;
        button->setBevels(ui::Bevel::Space, ui::Bevel::Raised);
        list = &addControl<ui::ListBox>("List", nullptr);
        list->bounds = {5, 5, 390, 250};
        list->anchors = ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom;
        list->colour = ui::Colour{255, 255, 255};
        loose = &addControl<ui::Panel>("Loose", nullptr);
        loose->bounds = {100, 100, 50, 20};
        loose->anchors = 0;

        file = &addMenu("File", u"Файл");
        open = &file->add("Open", u"Открыть");
        separator = &file->add("Separator", u"-");
        exit = &file->add("Exit", u"Выход & конец");
        help = &addMenu("Help", u"Справка");
        about = &help->add("About", u"О программе");
        tick = &addTimer("Tick", 50);
        tick->setEnabled(false);
    }

    ui::Panel* bar;
    ui::Edit* edit;
    ui::Panel* button;
    ui::ListBox* list;
    ui::Panel* loose;
    ui::MenuItem* file;
    ui::MenuItem* open;
    ui::MenuItem* separator;
    ui::MenuItem* exit;
    ui::MenuItem* help;
    ui::MenuItem* about;
    ui::Timer* tick;
};

// Handles the messages that come in for a while, as the program's loop does.
inline void pumpFor(std::chrono::milliseconds duration, ui::win32::Win32Desktop* desktop = nullptr) {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (;;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (desktop && desktop->preTranslate(message)) continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
    }
}

// Long enough for a loaded machine and a Wine session that is still
// starting; a condition that holds returns at once.
inline constexpr std::chrono::milliseconds kPatience{20000};

// Waits, without handling messages, until the condition holds, for at most
// `patience`: for a thread beside the window's, whose loop is busy.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience = kPatience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Handles messages as the program's loop does until the condition holds, for
// at most `patience`. A failure says what was waited for.
inline ::testing::AssertionResult pumpUntil(const std::function<bool()>& condition, std::string_view what,
                                            ui::win32::Win32Desktop* desktop = nullptr,
                                            std::chrono::milliseconds patience = kPatience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    for (;;) {
        pumpFor(std::chrono::milliseconds(0), desktop);
        if (condition()) return ::testing::AssertionSuccess();
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return ::testing::AssertionFailure() << "waited " << patience.count() << " ms for: " << what;
        // Wakes for any message, or after a short while for conditions that
        // change without one (another thread, the cursor).
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Makes the window the active one in front, as a click on its title would,
// and waits until the system says it is: real input goes to it from then on.
inline ::testing::AssertionResult bringToFront(HWND window, ui::win32::Win32Desktop* desktop = nullptr) {
    ::ShowWindow(window, SW_SHOW);
    return pumpUntil(
        [window] {
            if (::GetForegroundWindow() == window && ::GetActiveWindow() == window) return true;
            ::SetForegroundWindow(window);  // asked again: a starting session may drop the first request
            return false;
        },
        "the window shown, in front and active", desktop);
}

// Puts the cursor over the middle of a window and waits until the system has
// it there, with that window under it.
inline ::testing::AssertionResult putCursorOver(HWND window, ui::win32::Win32Desktop* desktop = nullptr) {
    RECT r;
    ::GetWindowRect(window, &r);
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return pumpUntil(
        [&] {
            POINT at{};
            if (::GetCursorPos(&at) && at.x == middle.x && at.y == middle.y && ::WindowFromPoint(at) == window)
                return true;
            ::SetCursorPos(middle.x, middle.y);
            return false;
        },
        "the cursor over the middle of the window", desktop);
}

// Clicks the primary mouse button over the middle of a window, `times` times
// in quick succession, as the mouse itself does: through the system's input,
// which makes the second press of two a double-click where the window's class
// asks for them. The window must be in front, and the cursor over it
// (putCursorOver); the input carries the position too.
inline void clickWithTheMouse(HWND window, int times) {
    RECT r;
    ::GetWindowRect(window, &r);
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    // Absolute input is in 1/65536ths of the primary screen.
    const LONG absoluteX = ::MulDiv(x, 65536, ::GetSystemMetrics(SM_CXSCREEN)) + 1;
    const LONG absoluteY = ::MulDiv(y, 65536, ::GetSystemMetrics(SM_CYSCREEN)) + 1;
    for (int i = 0; i < times; ++i) {
        INPUT input[2] = {};
        for (INPUT& one : input) {
            one.type = INPUT_MOUSE;
            one.mi.dx = absoluteX;
            one.mi.dy = absoluteY;
        }
        input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
        ::SendInput(2, input, sizeof(INPUT));
    }
}

// A key pressed and let go through the system's input, with Shift held
// around it when asked. The window with the focus must be in front.
inline void pressWithTheKeyboard(WORD virtualKey, bool shift = false) {
    auto stroke = [](WORD key, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return input;
    };
    std::vector<INPUT> inputs;
    if (shift) inputs.push_back(stroke(VK_SHIFT, false));
    inputs.push_back(stroke(virtualKey, false));
    inputs.push_back(stroke(virtualKey, true));
    if (shift) inputs.push_back(stroke(VK_SHIFT, true));
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Handles what is already queued, and what handling it queues (the
// characters of posted keys, say): the messages posted so far, all of them.
inline void pumpPending(ui::win32::Win32Desktop* desktop = nullptr) { pumpFor(std::chrono::milliseconds(0), desktop); }

// A window's rectangle relative to its parent's client area.
inline ui::Rect boundsInParent(HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return ui::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

inline ui::Rect clientSize(HWND window) {
    RECT r;
    ::GetClientRect(window, &r);
    return ui::Rect{0, 0, r.right, r.bottom};
}

// Resizes a top-level window so that its client area gets this size, whatever
// frame the system or a window manager gives it.
inline void setClientSize(HWND window, int width, int height) {
    RECT outer, client;
    ::GetWindowRect(window, &outer);
    ::GetClientRect(window, &client);
    ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + width - client.right,
                   outer.bottom - outer.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

inline std::u16string listLine(HWND list, int index) {
    const auto length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return u"<none>";
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return std::u16string(text.begin(), text.end());
}

inline int listCount(HWND list) { return static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0)); }

// Every control's window lies where the window model puts the control for its
// parent's present size, in the window's pixels: the design bounds scaled to
// the window's density, moved and stretched by the model's anchoring.
inline void expectLaidOutAsTheModelSays(const ui::win32::FormWindow& window) {
    const ui::Form& form = window.form();
    const int dpi = window.dpi();
    for (const ui::Control* control : form.controls()) {
        const ui::Control* parent = control->parent();
        const ui::Rect parentNow = parent ? boundsInParent(window.controlWindow(*parent)) : clientSize(window.hwnd());
        const ui::Size parentDesign = parent ? ui::Size{parent->bounds.width, parent->bounds.height}
                                             : ui::Size{form.clientWidth, form.clientHeight};
        const ui::Rect expected =
            ui::anchoredBounds(ui::win32::scaled(control->bounds, dpi), control->anchors,
                               ui::win32::scaled(parentDesign, dpi), {parentNow.width, parentNow.height});
        EXPECT_EQ(boundsInParent(window.controlWindow(*control)), expected)
            << control->name() << " at " << dpi << " dpi";
    }
}

}  // namespace testing_win32
