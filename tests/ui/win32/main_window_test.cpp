// The program's main window in the Win32 front-end.
#include "app/main_window.h"

#include <oleacc.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>

#include "app/settings.h"
#include "help/help_window.h"
#include "sys/win32/bcrypt_crypto.h"
#include "sys/win32/win32_file_system.h"
#include "ui/win32/form_window.h"
#include "ui/win32/win32_desktop.h"
#include "win32_test_support.h"

namespace {

using testing_win32::clientSize;
using ui::win32::scaled;

class ComScope {
public:
    ComScope() : initialised_(SUCCEEDED(::CoInitialize(nullptr))) {}
    ~ComScope() {
        if (initialised_) ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialised_;
};

struct Announced {
    long role = 0;
    std::u16string name;
    std::u16string description;
};

std::u16string takeText(BSTR text) {
    std::u16string copy = text ? std::u16string(reinterpret_cast<const char16_t*>(text), ::SysStringLen(text)) : u"";
    ::SysFreeString(text);
    return copy;
}

// The window's client area as assistive technology sees it.
Announced announcedAs(HWND window) {
    Announced announced;
    IAccessible* object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&object))) ||
        !object)
        return announced;
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    ::VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) announced.role = role.lVal;
    BSTR text = nullptr;
    if (SUCCEEDED(object->get_accName(self, &text))) announced.name = takeText(text);
    text = nullptr;
    if (SUCCEEDED(object->get_accDescription(self, &text))) announced.description = takeText(text);
    object->Release();
    return announced;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { window = desktop.createWindow(form); }

    HWND hwnd() const { return window->hwnd(); }
    HWND of(const ui::Control& control) const { return window->controlWindow(control); }
    int px(int designPixels) const { return scaled(designPixels, static_cast<int>(::GetDpiForWindow(hwnd()))); }

    // The topmost child of the window at a point of its client area.
    HWND childAt(int x, int y) const {
        return ::ChildWindowFromPointEx(hwnd(), POINT{x, y}, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    }

    // The centre of a button panel in the window's client area.
    POINT centreOf(const ui::Panel& panel) const {
        RECT r;
        ::GetWindowRect(of(panel), &r);
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ScreenToClient(hwnd(), &centre);
        return centre;
    }

    sys::win32::Win32FileSystem files;
    sys::win32::BCryptCrypto crypto;
    ui::win32::Win32Desktop desktop;
    app::MainWindow form{app::Services{files, crypto, desktop, app::buildSettings()}};
    std::unique_ptr<ui::win32::FormWindow> window;
};

TEST_F(MainWindowTest, OpensAsDesigned) {
    wchar_t caption[32] = {};
    ::GetWindowTextW(hwnd(), caption, 32);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(caption)), form.caption);
    // The designed client area, unless the minimum outer size asks for more
    // (a frame thinner than Windows' own, as under Wine).
    const ui::Rect client = clientSize(hwnd());
    RECT outer;
    ::GetWindowRect(hwnd(), &outer);
    EXPECT_GE(client.width, px(form.clientWidth));
    EXPECT_GE(client.height, px(form.clientHeight));
    if (client.width > px(form.clientWidth)) {
        EXPECT_EQ(outer.right - outer.left, px(form.minOuterWidth));
    }
    if (client.height > px(form.clientHeight)) {
        EXPECT_EQ(outer.bottom - outer.top, px(form.minOuterHeight));
    }
    MINMAXINFO limits{};
    ::SendMessageW(hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, px(form.minOuterWidth));
    EXPECT_EQ(limits.ptMinTrackSize.y, px(form.minOuterHeight));
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    testing_win32::expectLaidOutAsTheModelSays(*window);
}

TEST_F(MainWindowTest, PasswordBarCoversEveryButtonWhileLocked) {
    // At the designed size and at a larger one: the bar covers the buttons at every width.
    for (int grown : {0, 200}) {
        testing_win32::setClientSize(hwnd(), px(form.clientWidth) + grown, px(form.clientHeight) + grown / 2);
        for (ui::Panel* button : {&form.saveButton, &form.deleteButton, &form.showButton, &form.hideButton,
                                  &form.undoButton, &form.openButton}) {
            const POINT centre = centreOf(*button);
            EXPECT_EQ(childAt(centre.x, centre.y), of(form.passwordBar)) << button->name() << " grown by " << grown;
        }
    }
    form.passwordBar.setVisible(false);
    for (ui::Panel* button : {&form.saveButton, &form.deleteButton, &form.showButton, &form.hideButton,
                              &form.undoButton, &form.openButton}) {
        const POINT centre = centreOf(*button);
        EXPECT_EQ(childAt(centre.x, centre.y), of(form.buttonBar)) << button->name();
    }
}

TEST_F(MainWindowTest, ListAndBarsKeepClearOfBothSides) {
    for (int grown : {0, 150}) {
        testing_win32::setClientSize(hwnd(), px(form.clientWidth) + grown, px(form.clientHeight) + grown / 2);
        const int width = clientSize(hwnd()).width;
        for (const ui::Control* control :
             {static_cast<const ui::Control*>(&form.entryList), static_cast<const ui::Control*>(&form.buttonBar),
              static_cast<const ui::Control*>(&form.passwordBar)}) {
            const ui::Rect placed = testing_win32::boundsInParent(of(*control));
            EXPECT_EQ(placed.left + placed.width, width - px(4)) << control->name() << " grown by " << grown;
            if (control != &form.buttonBar) {
                EXPECT_EQ(placed.left, px(4)) << control->name();
            }
        }
        // Each button lies whole inside its bar and inside the window.
        for (ui::Panel* button : {&form.loginButton, &form.saveButton, &form.deleteButton, &form.showButton,
                                  &form.hideButton, &form.undoButton, &form.openButton}) {
            RECT inBar;
            ::GetClientRect(::GetParent(of(*button)), &inBar);
            const ui::Rect placed = testing_win32::boundsInParent(of(*button));
            EXPECT_LE(placed.left + placed.width, inBar.right) << button->name();
            RECT onWindow;
            ::GetWindowRect(of(*button), &onWindow);
            ::MapWindowPoints(HWND_DESKTOP, hwnd(), reinterpret_cast<POINT*>(&onWindow), 2);
            EXPECT_GE(onWindow.left, px(4)) << button->name();
            EXPECT_LE(onWindow.right, width - px(4)) << button->name();
        }
    }
}

// The rows of a window's client area that hold the navy ink of an edit's text,
// read back from the screen: first and last, -1 when there is none.
std::pair<int, int> navyInkRows(HWND window) {
    RECT client;
    ::GetClientRect(window, &client);
    HDC screen = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ previous = ::SelectObject(memory, picture);
    ::BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            const COLORREF pixel = ::GetPixel(memory, x, y);
            if (GetRValue(pixel) >= 100 || GetGValue(pixel) >= 100 || GetBValue(pixel) < GetRValue(pixel) + 40)
                continue;
            if (rows.first < 0) rows.first = y;
            rows.second = y;
            break;
        }
    ::SelectObject(memory, previous);
    ::DeleteObject(picture);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    return rows;
}

TEST_F(MainWindowTest, MaskCharactersAreCentredInThePasswordField) {
    window->show();
    ASSERT_TRUE(testing_win32::bringToFront(hwnd(), &desktop));
    form.promptTimer.fire();  // the prompt gives way to the masked field
    form.passwordField.userEdited(u"secret");
    form.setFocus(nullptr);  // no caret in the picture
    testing_win32::pumpPending(&desktop);
    ::RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HWND field = of(form.passwordField);
    const auto [top, bottom] = navyInkRows(field);
    ASSERT_GE(top, 0) << "no mask drawn";
    const int height = clientSize(field).height;
    EXPECT_NEAR((top + bottom) / 2.0, (height - 1) / 2.0, 1.5)
        << "ink in rows " << top << ".." << bottom << " of " << height;
}

// What a screen reader asks of the controls, as it asks: through the system.
TEST_F(MainWindowTest, ButtonsAreAnnouncedAsPushButtonsAndTheFieldsByName) {
    ComScope com;
    for (ui::Panel* button : {&form.loginButton, &form.saveButton, &form.deleteButton, &form.showButton,
                              &form.hideButton, &form.undoButton, &form.openButton}) {
        const Announced announced = announcedAs(of(*button));
        EXPECT_EQ(announced.role, ROLE_SYSTEM_PUSHBUTTON) << button->name();
        EXPECT_EQ(announced.name, button->caption) << button->name();
        EXPECT_EQ(announced.description, button->hint) << button->name();
    }
    // Their roles are the system's own (a list, a text).
    EXPECT_EQ(announcedAs(of(form.entryList)).name, u"Список");
    EXPECT_EQ(announcedAs(of(form.passwordField)).name, u"Пароль");
}

// A panel's client area as assistive technology has it; nullptr for none.
IAccessible* accessibleOf(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

VARIANT selfChild() {
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

long stateOf(IAccessible& object) {
    VARIANT state;
    ::VariantInit(&state);
    if (FAILED(object.get_accState(selfChild(), &state)) || state.vt != VT_I4) return -1;
    return state.lVal;
}

// A screen reader's default action is the button's click, by the mouse's
// rule: while locked the buttons lie under the password bar, are not on show,
// and their action clicks nothing. The bars are panes.
TEST_F(MainWindowTest, DefaultActionClicksAButtonWhereItCanBeReached) {
    ComScope com;
    window->show();
    for (ui::Panel* bar : {&form.buttonBar, &form.passwordBar})
        EXPECT_EQ(announcedAs(of(*bar)).role, ROLE_SYSTEM_PANE) << bar->name();
    int clicks = 0;
    form.hideButton.onClick = [&] { ++clicks; };
    auto pressHide = [&](long& state) {
        IAccessible* hide = accessibleOf(of(form.hideButton));
        if (!hide) return E_NOINTERFACE;
        state = stateOf(*hide);
        BSTR name = nullptr;
        EXPECT_TRUE(SUCCEEDED(hide->get_accDefaultAction(selfChild(), &name)));
        EXPECT_EQ(takeText(name), u"Нажать");
        const HRESULT done = hide->accDoDefaultAction(selfChild());
        hide->Release();
        return done;
    };

    long state = 0;
    ASSERT_EQ(pressHide(state), S_OK);
    EXPECT_TRUE(state & STATE_SYSTEM_INVISIBLE) << "covered by the password bar";
    testing_win32::pumpPending(&desktop);  // the posted press has had its turn
    EXPECT_EQ(clicks, 0);

    form.passwordBar.setVisible(false);  // as a login leaves it
    ASSERT_EQ(pressHide(state), S_OK);
    EXPECT_FALSE(state & STATE_SYSTEM_INVISIBLE);
    EXPECT_TRUE(testing_win32::pumpUntil([&] { return clicks == 1; }, "the button's click", &desktop));
}

// The real help window, opened as the menu opens it, and closed by Escape.
TEST_F(MainWindowTest, HelpWindowOpensWithItsTextFocusedAndEscapeClosesIt) {
    window->show();
    ::SetForegroundWindow(hwnd());
    HWND focusedAtEscape = nullptr;
    HWND memo = nullptr;
    bool closedByEscape = false;
    help::HelpWindow help(desktop, app::buildSettings().siteUrl);
    const auto closeOnEscape = help.onShortCut;
    help.onShortCut = [&](int key, bool& handled) {
        if (key == VK_ESCAPE) focusedAtEscape = ::GetFocus();
        closeOnEscape(key, handled);
        closedByEscape = closedByEscape || (key == VK_ESCAPE && handled);
    };
    static HWND helpWindow = nullptr;
    help.onShow = [&] {
        helpWindow = desktop.windowFor(help)->hwnd();
        memo = desktop.windowFor(help)->controlWindow(help.textArea);
        ::PostMessageW(memo, WM_KEYDOWN, VK_ESCAPE, 1);
    };
    // Should Escape not close it, the test still ends.
    const UINT_PTR failsafe =
        ::SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { ::PostMessageW(helpWindow, WM_CLOSE, 0, 0); });
    desktop.showModal(help);  // returns once the window has closed
    ::KillTimer(nullptr, failsafe);
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(focusedAtEscape, memo);
}

TEST_F(MainWindowTest, ResizedControlsLieWhereTheModelPutsThem) {
    testing_win32::setClientSize(hwnd(), px(form.clientWidth) + 200, px(form.clientHeight) + 100);
    testing_win32::expectLaidOutAsTheModelSays(*window);
}

}  // namespace
