// The window moved to a screen of another pixel density: it takes the place
// the system suggests, and its fonts, layout, list extent, minimum size and
// icons follow the new density.
#include "ui/win32/form_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/win32/win32_desktop.h"
#include "win32_test_support.h"

namespace {

using testing_win32::boundsInParent;
using testing_win32::clientSize;
using testing_win32::TestForm;
using ui::win32::scaled;

// Goes by the sign of lfHeight: negative means character height, positive means cell height, so
// the tests compare with negated sizes. If GetObjectW fails, the zeroed description gives 0, which
// matches no expected size.
LONG fontHeight(HFONT font) {
    LOGFONTW description{};
    ::GetObjectW(font, sizeof description, &description);
    return description.lfHeight;
}

// WM_GETFONT returns the font the control was last given, so this measures what the native control
// holds rather than what the model asks for.
LONG controlFontHeight(HWND control) {
    return fontHeight(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
}

// Measures the icon through its bitmap, since an HICON carries no size of its own to ask for. A
// missing icon gives 0, which fails the comparison instead of crashing.
int iconWidth(HWND window, WPARAM which) {
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, which, 0));
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    // GetIconInfo hands over fresh copies of the bitmaps, which the caller must delete; the icon
    // itself stays with the window. A monochrome icon has no colour bitmap, and its mask has the
    // same width, though twice the height.
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

class DpiChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These are set before the window exists, so it is built with them at the first density
        // and the density change has to convert values already in use.
        form.button->font.heightPixels = 15;
        form.edit->setFontSizePoints(18);
        form.list->setHorizontalExtent(1234);
        window = desktop.createWindow(form);
    }

    HWND hwnd() const { return window->hwnd(); }
    HWND of(const ui::Control& control) const { return window->controlWindow(control); }

    // What the system sends: the new density, and the window's rectangle
    // for it, here a little off its old place and sized for the designed
    // client area with the frame the system computes at that density.
    RECT sendDpiChanged(int dpi) {
        // The rectangle starts as a bare client area at 0,0. Adding the frame pushes its left and
        // top below zero, so the shift afterwards is taken from those edges and puts the outer
        // corner at exactly 20,10.
        RECT suggested{0, 0, scaled(form.clientWidth, dpi), scaled(form.clientHeight, dpi)};
        ::AdjustWindowRectExForDpi(&suggested, static_cast<DWORD>(::GetWindowLongPtrW(hwnd(), GWL_STYLE)), TRUE,
                                   static_cast<DWORD>(::GetWindowLongPtrW(hwnd(), GWL_EXSTYLE)),
                                   static_cast<UINT>(dpi));
        ::OffsetRect(&suggested, 20 - suggested.left, 10 - suggested.top);
        sendDpiChanged(dpi, suggested);
        return suggested;
    }
    // Both halves of wParam carry the same density, as the x and y values do. The message is sent,
    // not posted: the pointer to the local rectangle stays valid while it is handled, and the
    // window has changed on return.
    void sendDpiChanged(int dpi, RECT suggested) {
        ::SendMessageW(hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }

    ui::win32::Win32Desktop desktop;
    TestForm form;
    // Declared last so that it is destroyed first, while the form and desktop it was made from
    // still exist.
    std::unique_ptr<ui::win32::FormWindow> window;
};

class DpiChangeAtDensity : public DpiChangeTest, public ::testing::WithParamInterface<int> {};

TEST_P(DpiChangeAtDensity, WindowTakesTheSuggestedRectangle) {
    const RECT suggested = sendDpiChanged(GetParam());
    RECT now;
    ::GetWindowRect(hwnd(), &now);
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.top, suggested.top);
    EXPECT_EQ(now.right, suggested.right);
    EXPECT_EQ(now.bottom, suggested.bottom);
    EXPECT_EQ(window->dpi(), GetParam());
}

TEST_P(DpiChangeAtDensity, FontsAreMadeAnewForTheDensity) {
    const int dpi = GetParam();
    sendDpiChanged(dpi);
    // A point is 1/72 inch, so 18 points at 144 dpi are 18 * 144 / 72 = 36 pixels, and lfHeight is
    // -36.
    EXPECT_EQ(controlFontHeight(of(*form.edit)), -::MulDiv(18, dpi, 72)) << "a point size set by the program";
    EXPECT_EQ(controlFontHeight(of(*form.list)), -scaled(form.list->font.heightPixels, dpi));
    EXPECT_EQ(fontHeight(window->fontFor(*form.button)), -scaled(15, dpi)) << "the font a panel draws its caption with";

    // Size 0 drops the point size, and the edit returns to its height of 13 design pixels.
    form.edit->setFontSizePoints(0);
    EXPECT_EQ(controlFontHeight(of(*form.edit)), -scaled(13, dpi)) << "later changes keep to the new density";
}

TEST_P(DpiChangeAtDensity, ControlsAreLaidOutAnewFromTheirDesign) {
    sendDpiChanged(GetParam());
    // The frame need not be the one asked for (a window manager's own under
    // Wine): the anchors take up whatever the client area differs by.
    testing_win32::expectLaidOutAsTheModelSays(*window);
}

TEST_P(DpiChangeAtDensity, ListExtentAndMinimumSizeFollowTheDensity) {
    const int dpi = GetParam();
    sendDpiChanged(dpi);
    EXPECT_EQ(::SendMessageW(of(*form.list), LB_GETHORIZONTALEXTENT, 0, 0), scaled(1234, dpi));
    // Set after the change, so it shows that new values are converted at the current density too.
    form.list->setHorizontalExtent(500);
    EXPECT_EQ(::SendMessageW(of(*form.list), LB_GETHORIZONTALEXTENT, 0, 0), scaled(500, dpi));

    MINMAXINFO limits{};
    ::SendMessageW(hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, scaled(form.minOuterWidth, dpi));
    EXPECT_EQ(limits.ptMinTrackSize.y, scaled(form.minOuterHeight, dpi));
}

TEST_P(DpiChangeAtDensity, IconsAreLoadedAtTheSizesOfTheDensity) {
    const int dpi = GetParam();
    sendDpiChanged(dpi);
    // Expected sizes come from the system's metrics for that density, not from scaling a fixed
    // number.
    EXPECT_EQ(iconWidth(hwnd(), ICON_BIG), ::GetSystemMetricsForDpi(SM_CXICON, static_cast<UINT>(dpi)));
    EXPECT_EQ(iconWidth(hwnd(), ICON_SMALL), ::GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi)));
}

TEST_F(DpiChangeTest, BackToTheFirstDensityAllIsAsBuilt) {
    // The starting density is read, not assumed, so the round trip holds on any screen.
    const int first = window->dpi();
    RECT placed;
    ::GetWindowRect(hwnd(), &placed);
    const ui::Rect listBefore = boundsInParent(of(*form.list));
    const ui::Rect buttonBefore = boundsInParent(of(*form.button));
    const LONG editFontBefore = controlFontHeight(of(*form.edit));

    sendDpiChanged(first * 2);
    sendDpiChanged(first, placed);
    // Asserted first, because the bounds below can only match if the client area is back to its
    // designed size.
    ASSERT_EQ(clientSize(hwnd()), (ui::Rect{0, 0, scaled(form.clientWidth, first), scaled(form.clientHeight, first)}));
    EXPECT_EQ(window->dpi(), first);
    EXPECT_EQ(boundsInParent(of(*form.list)), listBefore);
    EXPECT_EQ(boundsInParent(of(*form.button)), buttonBefore);
    EXPECT_EQ(controlFontHeight(of(*form.edit)), editFontBefore);
    EXPECT_EQ(::SendMessageW(of(*form.list), LB_GETHORIZONTALEXTENT, 0, 0), scaled(1234, first));
}

// 125, 150 and 200 percent of the standard 96 dpi.
INSTANTIATE_TEST_SUITE_P(Densities, DpiChangeAtDensity, ::testing::Values(120, 144, 192));

}  // namespace
