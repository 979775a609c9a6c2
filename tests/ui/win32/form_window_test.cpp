// The window of a form as built from its design: controls, layout, menu,
// timers and closing.
#include "ui/win32/form_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sys/system_error.h"
#include "ui/win32/win32_desktop.h"
#include "win32_test_support.h"

namespace {

using testing_win32::boundsInParent;
using testing_win32::clientSize;
using testing_win32::pumpPending;
using testing_win32::TestForm;
using ui::win32::scaled;

std::wstring className(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

// Looks the item up by position, because submenus and separators have no command id to ask for.
std::wstring menuString(HMENU menu, UINT position) {
    wchar_t text[128] = {};
    ::GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
    return text;
}

// Each test gets its own form and window built from the design, with the form's reported errors
// collected in a list.
class FormWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the window is created, so an error reported during creation is collected too.
        form.setErrorReporter([this](const std::u16string& text) { errors.push_back(text); });
        window = desktop.createWindow(form);
    }

    HWND hwnd() const { return window->hwnd(); }
    HWND of(const ui::Control& control) const { return window->controlWindow(control); }
    int px(int designPixels) const { return scaled(designPixels, static_cast<int>(::GetDpiForWindow(hwnd()))); }

    ui::win32::Win32Desktop desktop;
    TestForm form;
    std::unique_ptr<ui::win32::FormWindow> window;
    std::vector<std::u16string> errors;
};

TEST_F(FormWindowTest, BuildsEveryControlOfItsKindUnderItsParent) {
    EXPECT_EQ(className(of(*form.bar)), L"Deduvuvu.Panel");
    EXPECT_EQ(className(of(*form.button)), L"Deduvuvu.Panel");
    // Windows ignores case in class names and may return its own classes in another spelling, so
    // these two are compared without regard to case.
    EXPECT_EQ(_wcsicmp(className(of(*form.edit)).c_str(), L"Edit"), 0);
    EXPECT_EQ(_wcsicmp(className(of(*form.list)).c_str(), L"ListBox"), 0);

    EXPECT_EQ(::GetParent(of(*form.bar)), hwnd());
    EXPECT_EQ(::GetParent(of(*form.edit)), of(*form.bar));
    EXPECT_EQ(::GetParent(of(*form.button)), of(*form.bar));
    EXPECT_EQ(::GetParent(of(*form.list)), hwnd());

    wchar_t caption[32] = {};
    ::GetWindowTextW(hwnd(), caption, 32);
    // The caption ends in a space, which has to survive.
    EXPECT_STREQ(caption, L"Проба ");
}

TEST_F(FormWindowTest, LaterSiblingsLieAboveEarlierOnes) {
    // GetTopWindow gives the topmost child and GW_HWNDNEXT the one below it, so this walks
    // downwards: loose, list, bar. Inside the bar the button lies above the field.
    HWND top = ::GetTopWindow(hwnd());
    EXPECT_EQ(top, of(*form.loose));
    EXPECT_EQ(::GetWindow(top, GW_HWNDNEXT), of(*form.list));
    EXPECT_EQ(::GetWindow(of(*form.list), GW_HWNDNEXT), of(*form.bar));
    EXPECT_EQ(::GetTopWindow(of(*form.bar)), of(*form.button));
}

TEST_F(FormWindowTest, ClientAreaAndMinimumSizeAreTheDesigned) {
    EXPECT_EQ(clientSize(hwnd()), (ui::Rect{0, 0, px(form.clientWidth), px(form.clientHeight)}));
    // Zeroed and sent directly, so the minimum read back comes from the window's own handling.
    // Track sizes include the frame, which is why they are compared with the outer measures.
    MINMAXINFO limits{};
    ::SendMessageW(hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, px(form.minOuterWidth));
    EXPECT_EQ(limits.ptMinTrackSize.y, px(form.minOuterHeight));
}

TEST_F(FormWindowTest, OpensCentredOnItsScreen) {
    RECT outer;
    ::GetWindowRect(hwnd(), &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    // rcWork leaves out the taskbar. The gaps may differ by one pixel because an odd remainder
    // cannot be halved: 401 free pixels split into 200 and 201.
    EXPECT_NEAR(outer.left - monitor.rcWork.left, monitor.rcWork.right - outer.right, 1);
    EXPECT_NEAR(outer.top - monitor.rcWork.top, monitor.rcWork.bottom - outer.bottom, 1);
}

TEST_F(FormWindowTest, ControlsLieWhereTheModelPutsThemAtEverySize) {
    testing_win32::expectLaidOutAsTheModelSays(*window);
    const int width = px(form.clientWidth);
    const int height = px(form.clientHeight);
    testing_win32::setClientSize(hwnd(), width + 100, height + 60);
    // Confirms that the window really took the new size, since the layout check below compares
    // with whatever size it has.
    ASSERT_EQ(clientSize(hwnd()), (ui::Rect{0, 0, width + 100, height + 60}));
    testing_win32::expectLaidOutAsTheModelSays(*window);
    testing_win32::setClientSize(hwnd(), width, height);
    testing_win32::expectLaidOutAsTheModelSays(*window);
    // After growing and shrinking, the button must be at its designed place again, so rounding
    // must not add up from one resize to the next.
    EXPECT_EQ(boundsInParent(of(*form.button)), ui::win32::scaled(form.button->bounds, window->dpi()))
        << "back where it began";
}

TEST_F(FormWindowTest, MenuBarHoldsTheTreeWithItsCaptions) {
    HMENU bar = ::GetMenu(hwnd());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(::GetMenuItemCount(bar), 2);
    EXPECT_EQ(menuString(bar, 0), L"Файл");
    EXPECT_EQ(menuString(bar, 1), L"Справка");
    HMENU file = ::GetSubMenu(bar, 0);
    // Three entries, because the separator counts as an item and takes position 1.
    ASSERT_EQ(::GetMenuItemCount(file), 3);
    EXPECT_EQ(menuString(file, 0), L"Открыть");
    EXPECT_TRUE(::GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    // A single ampersand in menu text marks the next letter as a mnemonic; a doubled one is
    // displayed as one ampersand.
    EXPECT_EQ(menuString(file, 2), L"Выход && конец") << "an ampersand shows as itself, no mnemonic";
}

TEST_F(FormWindowTest, MenuItemsFollowTheirEnabledState) {
    HMENU bar = ::GetMenu(hwnd());
    HMENU file = ::GetSubMenu(bar, 0);
    form.file->setEnabled(false);
    form.exit->setEnabled(false);
    EXPECT_TRUE(::GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(::GetMenuState(file, 2, MF_BYPOSITION) & MF_GRAYED);
    // Disabling the File menu greys its entry in the bar but leaves the items inside it with their
    // own state.
    EXPECT_FALSE(::GetMenuState(file, 0, MF_BYPOSITION) & MF_GRAYED);
    form.file->setEnabled(true);
    EXPECT_FALSE(::GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(FormWindowTest, MenuCommandsAndOpeningSubmenusClickTheirItems) {
    std::vector<std::string> clicked;
    for (ui::MenuItem* item : {form.file, form.open, form.exit, form.about})
        item->onClick = [&clicked, item] { clicked.push_back(item->name()); };
    // WM_INITMENUPOPUP is what opening a submenu sends, and it counts as a click on File. The two
    // WM_COMMAND messages then choose Exit and About by their ids, so Open is missing from the
    // expected list.
    HMENU file = ::GetSubMenu(::GetMenu(hwnd()), 0);

    ::SendMessageW(hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), MAKELPARAM(0, FALSE));
    ::SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(::GetMenuItemID(file, 2), 0), 0);
    ::SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(::GetMenuItemID(::GetSubMenu(::GetMenu(hwnd()), 1), 0), 0), 0);
    EXPECT_EQ(clicked, (std::vector<std::string>{"File", "Exit", "About"}));
}

TEST_F(FormWindowTest, TimerFiresUntilItIsDisabled) {
    int fired = 0;
    form.tick->onTimer = [&] {
        // The handler disables its own timer on the second tick, so turning a timer off must also
        // work from inside its event.
        if (++fired == 2) form.tick->setEnabled(false);
    };
    form.tick->setEnabled(true);
    ASSERT_TRUE(testing_win32::pumpUntil([&] { return fired == 2; }, "the timer firing twice"));
    // A timer left running would fire again while another of the same
    // period fires several times: that one is the clock, not the wall's.
    static int referenceTicks = 0;
    // The counter is static because a lambda passed as a plain callback cannot capture anything.
    // It therefore keeps its value between repeated runs and has to be reset.
    referenceTicks = 0;
    // Without a window SetTimer ignores the requested id and returns a new one, which KillTimer
    // needs later. The callback runs when the message loop dispatches WM_TIMER.
    const UINT_PTR reference = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++referenceTicks; });
    ASSERT_NE(reference, 0u);
    EXPECT_TRUE(testing_win32::pumpUntil([&] { return referenceTicks >= 4; }, "four periods of a timer beside it"));
    ::KillTimer(nullptr, reference);
    EXPECT_EQ(fired, 2);
}

// Does not use the fixture, whose SetUp would create the window before the timer could be enabled.
// Here the window has to pick up a timer that is already on.
TEST(FormWindowTimer, EnabledTimerCountsFromTheWindowsCreation) {
    ui::win32::Win32Desktop desktop;
    TestForm form;
    form.tick->setEnabled(true);
    int fired = 0;
    form.tick->onTimer = [&] {
        ++fired;
        form.tick->setEnabled(false);
    };
    const std::unique_ptr<ui::win32::FormWindow> window = desktop.createWindow(form);
    EXPECT_TRUE(
        testing_win32::pumpUntil([&] { return fired == 1; }, "the timer enabled before the window was made firing"));
}

TEST_F(FormWindowTest, CloseRunsTheFormsCloseThenDestroysTheWindow) {
    int closes = 0;
    form.onClose = [&] { ++closes; };
    ::SendMessageW(hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(closes, 1);
    // The FormWindow object outlives the system window it stands for, so alive() can be asked
    // after the close.
    EXPECT_FALSE(window->alive());
}

TEST_F(FormWindowTest, FailedCloseKeepsTheWindowAndReportsWhy) {
    // A close handler that throws stops the close. The reporter must get the whole message,
    // including the line break and the text after it.
    form.onClose = [] { throw sys::SystemError("Не удалось создать файл \"x\".\nОтказано в доступе."); };
    ::SendMessageW(hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(window->alive());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), u"Не удалось создать файл \"x\".\nОтказано в доступе.");
}

TEST_F(FormWindowTest, CloseAskedFromAHandlerWaitsUntilTheHandlerIsDone) {
    int closes = 0;
    form.onClose = [&] { ++closes; };
    desktop.close(form);
    // close() only asks: the window stays until the queue is pumped, so a handler that calls it
    // can still finish with its window in place.
    EXPECT_TRUE(window->alive());
    pumpPending();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window->alive());
}

TEST_F(FormWindowTest, DropAcceptanceIsTheWindowsOwn) {
    desktop.setDropAcceptance(form, true);
    // WS_EX_ACCEPTFILES is the style that marks a window as a drop target, so it is read from the
    // window instead of asking the model.
    EXPECT_TRUE(::GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    desktop.setDropAcceptance(form, false);
    EXPECT_FALSE(::GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST_F(FormWindowTest, ShowRunsTheShowEventOnceBeforeTheWindowAppears) {
    // One entry per run of the event, holding whether the window was visible then. A single false
    // after two calls to show proves both that it ran once and that it came first.
    std::vector<bool> visibleAtShow;
    form.onShow = [&] { visibleAtShow.push_back(::IsWindowVisible(hwnd()) != FALSE); };
    window->show();
    window->show();
    EXPECT_EQ(visibleAtShow, std::vector<bool>{false});
    EXPECT_TRUE(::IsWindowVisible(hwnd()));
}

}  // namespace
