// The program's main window in the Win32 front-end.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/settings.h"
#include "sys/win32/bcrypt_crypto.h"
#include "sys/win32/win32_file_system.h"
#include "ui/win32/form_window.h"
#include "ui/win32/win32_desktop.h"
#include "win32_test_support.h"

namespace {

using testing_win32::clientSize;
using ui::win32::scaled;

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
    app::TForm1 form{app::Services{files, crypto, desktop, app::buildSettings()}};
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
        for (ui::Panel* button : {&form.Panel4, &form.Panel5, &form.Panel6, &form.Panel7, &form.Panel8, &form.Panel9}) {
            const POINT centre = centreOf(*button);
            EXPECT_EQ(childAt(centre.x, centre.y), of(form.Panel2)) << button->name() << " grown by " << grown;
        }
    }
    form.Panel2.setVisible(false);
    for (ui::Panel* button : {&form.Panel4, &form.Panel5, &form.Panel6, &form.Panel7, &form.Panel8, &form.Panel9}) {
        const POINT centre = centreOf(*button);
        EXPECT_EQ(childAt(centre.x, centre.y), of(form.Panel1)) << button->name();
    }
}

TEST_F(MainWindowTest, ResizedControlsLieWhereTheModelPutsThem) {
    testing_win32::setClientSize(hwnd(), px(form.clientWidth) + 200, px(form.clientHeight) + 100);
    testing_win32::expectLaidOutAsTheModelSays(*window);
}

}  // namespace
