// Controls mirrored both ways: the model's changes into the windows, the
// user's actions back into the model.
#include "ui/win32/form_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/win32/win32_desktop.h"
#include "ui/win32/window_text.h"
#include "win32_test_support.h"

namespace {

using testing_win32::listCount;
using testing_win32::listLine;
using testing_win32::pumpPending;
using testing_win32::TestForm;
using ui::win32::scaled;

// Builds a fresh desktop, form and real window for each test. Tests change the form and read the
// window through Win32 calls, or send the window messages and read the form.
class FormWindowControlsTest : public ::testing::Test {
protected:
    void SetUp() override { window = desktop.createWindow(form); }

    HWND hwnd() const { return window->hwnd(); }
    HWND of(const ui::Control& control) const { return window->controlWindow(control); }
    // Turns design pixels into screen pixels at the DPI the window has now, so the expected sizes
    // hold on a scaled display too.
    int px(int designPixels) const { return scaled(designPixels, static_cast<int>(::GetDpiForWindow(hwnd()))); }

    // The list box shows exactly the model's lines, in order.
    void expectListMirrorsModel() {
        HWND list = of(*form.list);
        // ASSERT leaves this helper at the first difference, which keeps the loop from asking for
        // lines the list box lacks and a long list from reporting thousands of failures. The
        // calling test still goes on.
        ASSERT_EQ(listCount(list), form.list->count());
        for (int i = 0; i < form.list->count(); ++i) ASSERT_EQ(listLine(list, i), form.list->line(i)) << "line " << i;
        // LB_GETCURSEL answers -1 when nothing is selected, so the model has to use -1 for "no
        // selection" as well.
        EXPECT_EQ(static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0)), form.list->selectedIndex());
    }

    // Members are destroyed in reverse order, so the window goes before the form it shows and the
    // desktop that made it. Keep this order.
    ui::win32::Win32Desktop desktop;
    TestForm form;
    std::unique_ptr<ui::win32::FormWindow> window;
};

// Reads the height from the font the control really uses. A control without a font of its own
// gives a null handle, and the zeroed structure then yields 0, which matches no expected height.
LONG fontHeight(HWND control) {
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
}

TEST_F(FormWindowControlsTest, EditMirrorsTextReadOnlyPasswordCharAndFontSize) {
    HWND edit = of(*form.edit);
    // A negative lfHeight asks for a character height without the internal leading, hence the
    // minus sign here and below.
    EXPECT_EQ(fontHeight(edit), -px(13));

    form.edit->setText(u"              Введите пароль");
    form.edit->setReadOnly(true);
    EXPECT_EQ(ui::win32::windowText(edit), u"              Введите пароль");
    EXPECT_TRUE(::GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
    // Zero means the field masks nothing, so this prompt can be read although the same field later
    // takes a password.
    EXPECT_EQ(::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0);

    form.edit->setText(u"");
    form.edit->setFontSizePoints(18);
    form.edit->setPasswordChar(u'*');
    form.edit->setReadOnly(false);
    EXPECT_EQ(ui::win32::windowText(edit), u"");
    // A point is 1/72 inch: 18 points at 96 DPI are 18 * 96 / 72 = 24 pixels, so lfHeight is -24.
    EXPECT_EQ(fontHeight(edit), -::MulDiv(18, static_cast<int>(::GetDpiForWindow(hwnd())), 72));
    EXPECT_EQ(::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), L'*');
    EXPECT_FALSE(::GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
}

// EN_CHANGE goes to the edit's parent, which is the bar and not the form's window, so this also
// covers the notification's way out of a nested panel.
TEST_F(FormWindowControlsTest, WhatTheUserTypesReachesTheModel) {
    ::SetWindowTextW(of(*form.edit), L"пароль");  // sends EN_CHANGE as typing does
    EXPECT_EQ(form.edit->text(), u"пароль");
}

TEST_F(FormWindowControlsTest, ListMirrorsEachChange) {
    form.list->append(u"C:\\a");
    form.list->append(u"C:\\b");
    form.list->append(u"C:\\c");
    form.list->select(2);
    pumpPending();
    expectListMirrorsModel();

    form.list->remove(1);
    form.list->replace(1, u"C:\\c, now hidden");
    pumpPending();
    expectListMirrorsModel();

    // These two checks run without pumping messages first: after setLines or clear the window must
    // already answer with the new content.
    form.list->setLines({u"x", u"y"});
    expectListMirrorsModel();
    form.list->clear();
    expectListMirrorsModel();
}

TEST_F(FormWindowControlsTest, LongListsAndLargeBatchesEndExactlyAsTheModel) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < 100000; ++i)
        lines.push_back(u"C:\\folder\\item " + std::u16string(1, u'a' + i % 26) + u"\\" + std::u16string(i % 7, u'x'));
    form.list->setLines(lines);
    form.list->select(99999);
    expectListMirrorsModel();

    // One handler's worth of changes, far more than are mirrored one by one.
    for (int i = 0; i < 3000; ++i) form.list->remove(form.list->count() - 1 - i % 50);
    form.list->replace(0, u"first");
    form.list->append(u"last");
    // With the appended line the count is 97001, so this selects index 97000, a line the window
    // has to have received before the selection can be mirrored.
    form.list->select(form.list->count() - 1);
    pumpPending();
    expectListMirrorsModel();
}

// Traces a mixed batch by index: removing a leaves b c d e with the selection at 2, the replace
// turns d into D, f is appended at index 4 and removed again, and b c D e remains.
TEST_F(FormWindowControlsTest, SmallBatchesAreMirroredLineByLine) {
    form.list->setLines({u"a", u"b", u"c", u"d", u"e"});
    form.list->select(3);
    form.list->remove(0);  // selection moves up with its line
    form.list->replace(2, u"D");
    form.list->append(u"f");
    form.list->remove(4);
    // Checked before and after pumping: the window must be right when asked at once, and work
    // still waiting in the queue must not apply the same changes a second time.
    expectListMirrorsModel();
    pumpPending();
    expectListMirrorsModel();
}

TEST_F(FormWindowControlsTest, UserSelectionReachesTheModel) {
    form.list->setLines({u"a", u"b", u"c"});
    // LB_SETCURSEL sends no notification when a program uses it, so the test moves the selection
    // and then sends LBN_SELCHANGE itself, with the control's id in the low word and its handle in
    // lParam.
    HWND list = of(*form.list);
    ::SendMessageW(list, LB_SETCURSEL, 1, 0);
    ::SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(form.list->selectedIndex(), 1);
}

TEST_F(FormWindowControlsTest, HorizontalExtentIsInDesignPixels) {
    form.list->setHorizontalExtent(1234);
    EXPECT_EQ(::SendMessageW(of(*form.list), LB_GETHORIZONTALEXTENT, 0, 0), px(1234));
    // A list box answers to a horizontal extent only if it has WS_HSCROLL, so the extent checked
    // above would scroll nothing without this style.
    EXPECT_TRUE(::GetWindowLongPtrW(of(*form.list), GWL_STYLE) & WS_HSCROLL);
}

// Compares widths with each other instead of fixed numbers, since the exact values depend on the
// font. Ten i against ten W also shows that real glyphs are measured, not a character count.
TEST_F(FormWindowControlsTest, ListMeasuresTextsOnItsCanvasAtTheCanvasSize) {
    form.list->setCanvasFontSizePoints(10);
    const int narrow = form.list->textWidth(u"iiiiiiiiii");
    const int wide = form.list->textWidth(u"WWWWWWWWWW");
    EXPECT_EQ(form.list->textWidth(u""), 0);
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow);
    // The text has 17 + 200 = 217 characters, so it passes 1000 once they average about 4.6 units.
    // A measurement that stopped early would fall short.
    EXPECT_GT(form.list->textWidth(u"C:\\Папка\\файл.txt" + std::u16string(200, u'ж')), 1000)
        << "long lines measure whole";

    form.list->setCanvasFontSizePoints(20);
    // Twice the point size gives about twice the width. Asking for more than one and a half times
    // leaves room for rounding: a width of 120 has to grow past 180.
    EXPECT_GT(form.list->textWidth(u"WWWWWWWWWW"), wide * 3 / 2);
}

// One press and release on the panel: the two messages to send, where the release happens, and the
// events the form should see, in order.
struct PanelCase {
    // Also becomes part of the test's name, so it must be unique among the cases and consist of
    // characters that gtest allows there.
    const char* name;
    UINT down;
    UINT up;
    bool releaseInside;
    std::vector<std::string> expected;

    // Keeps the test's listed name short.
    friend void PrintTo(const PanelCase& value, std::ostream* out) { *out << value.name; }
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second ::testing::Test base and make the class ambiguous.
class PanelMouse : public FormWindowControlsTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelMouse, ClickIsThePrimaryButtonReleasedInside) {
    const PanelCase& c = GetParam();
    std::vector<std::string> events;
    auto name = [](ui::MouseButton b) {
        return b == ui::MouseButton::Left ? "L" : b == ui::MouseButton::Right ? "R" : "M";
    };
    // The handlers write to locals by reference. That works because the messages below are sent,
    // not posted, so the handlers have run before SendMessageW returns.
    form.button->onMouseDown = [&](ui::MouseButton b) { events.push_back(std::string("down ") + name(b)); };
    form.button->onMouseUp = [&](ui::MouseButton b) { events.push_back(std::string("up ") + name(b)); };
    form.button->onClick = [&] { events.push_back("click"); };

    HWND panel = of(*form.button);
    ::SendMessageW(panel, c.down, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(::GetCapture(), panel) << "the panel follows the mouse while a button is held";
    // The outside point must stay to the right of the button at any DPI, so its x is scaled first
    // and then moved 30 more pixels. Thanks to the capture such a release still belongs to the
    // panel.
    const LPARAM at = c.releaseInside ? MAKELPARAM(5, 5) : MAKELPARAM(px(80) + 30, 5);
    ::SendMessageW(panel, c.up, 0, at);
    // Holds for a release outside as well; a capture left behind would keep sending the mouse to
    // this panel.
    EXPECT_NE(::GetCapture(), panel);
    EXPECT_EQ(events, c.expected);
}

// The right and middle buttons are released inside and still expect no click, while the left
// button loses its click by being released outside.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelMouse,
    ::testing::Values(PanelCase{"LeftInside", WM_LBUTTONDOWN, WM_LBUTTONUP, true, {"down L", "up L", "click"}},
                      PanelCase{"LeftOutside", WM_LBUTTONDOWN, WM_LBUTTONUP, false, {"down L", "up L"}},
                      PanelCase{"RightInside", WM_RBUTTONDOWN, WM_RBUTTONUP, true, {"down R", "up R"}},
                      PanelCase{"MiddleInside", WM_MBUTTONDOWN, WM_MBUTTONUP, true, {"down M", "up M"}}),
    [](const ::testing::TestParamInfo<PanelCase>& param) { return std::string(param.param.name); });

// Real mouse input: the system itself tells a double-click from two clicks.
TEST_F(FormWindowControlsTest, DoubleClickIsOneMorePressButNoSecondClick) {
    std::vector<std::string> events;
    form.button->onMouseDown = [&](ui::MouseButton) { events.push_back("down"); };
    form.button->onMouseUp = [&](ui::MouseButton) { events.push_back("up"); };
    form.button->onClick = [&] { events.push_back("click"); };
    window->show();
    // Real input goes to whatever window lies under the cursor, so the test stops here unless its
    // own window is in front.
    ASSERT_TRUE(testing_win32::bringToFront(hwnd()));
    ASSERT_TRUE(testing_win32::putCursorOver(of(*form.button)));

    // For a window class with CS_DBLCLKS the second press arrives as WM_LBUTTONDBLCLK instead of
    // WM_LBUTTONDOWN. The panel has to report it as a press all the same.
    testing_win32::clickWithTheMouse(of(*form.button), 2);
    // A second click, were there one, runs with the second release.
    ASSERT_TRUE(testing_win32::pumpUntil([&] { return events.size() >= 5; }, "two presses and two releases"))
        << "recorded: " << ::testing::PrintToString(events);
    // The wait ends at five events, three from the first click and two from the second; this lets
    // an unwanted sixth be recorded before the exact comparison.
    pumpPending();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click", "down", "up"}));
    EXPECT_EQ(form.button->bevelInner(), ui::Bevel::Space);
}

// Real mouse input on a line: the line is selected and the list's
// double-click runs once, on that line.
TEST_F(FormWindowControlsTest, DoubleClickOnALineRunsTheListsDoubleClickOnIt) {
    for (int i = 0; i < 60; ++i)
        form.list->append(u"C:\\строка " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
    // Stores the selected line at the moment the handler runs, so one comparison checks both how
    // often it ran and that the selection came first.
    std::vector<int> doubleClicked;
    form.list->onDoubleClick = [&] { doubleClicked.push_back(form.list->selectedIndex()); };
    window->show();
    HWND list = of(*form.list);
    ASSERT_TRUE(testing_win32::bringToFront(hwnd()));
    ASSERT_TRUE(testing_win32::putCursorOver(list));
    RECT r;
    ::GetClientRect(list, &r);
    // Asked before the click, as the expected answer: the low word is the line nearest to the
    // point, the high word is 0 if the point is inside the client area.
    const LRESULT hit = ::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
    ASSERT_EQ(HIWORD(hit), 0) << "the middle of the list lies on a line";

    testing_win32::clickWithTheMouse(list, 2);
    ASSERT_TRUE(testing_win32::pumpUntil([&] { return !doubleClicked.empty(); }, "the list's double-click"));
    pumpPending();
    EXPECT_EQ(doubleClicked, std::vector<int>{static_cast<int>(LOWORD(hit))});
}

TEST_F(FormWindowControlsTest, ButtonIsDrawnReleasedBeforeItsClickRuns) {
    // The handlers act as a push button does, sinking on the press and rising on the release. Each
    // bevel change should leave the panel needing a repaint.
    form.button->onMouseDown = [&](ui::MouseButton) { form.button->setBevels(ui::Bevel::Lowered, ui::Bevel::Raised); };
    form.button->onMouseUp = [&](ui::MouseButton) { form.button->setBevels(ui::Bevel::Space, ui::Bevel::Raised); };
    bool clicked = false;
    // Starts as true so that a click that never runs cannot pass for a painted panel.
    bool leftToPaint = true;
    HWND panel = of(*form.button);
    form.button->onClick = [&] {
        clicked = true;
        // GetUpdateRect returns zero when nothing waits to be painted. It is read inside the
        // click, because a later paint would hide that the command ran too early.
        leftToPaint = ::GetUpdateRect(panel, nullptr, FALSE) != FALSE;
        EXPECT_EQ(form.button->bevelInner(), ui::Bevel::Space);
        EXPECT_NE(::GetCapture(), panel) << "a message box the command shows gets the mouse";
    };
    // A hidden window gathers no update region, so the check would pass without proof. Showing the
    // window and painting it once makes the release the source of any area still waiting.
    window->show();
    ::UpdateWindow(hwnd());
    ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(leftToPaint) << "the released look was painted before the command";
}

// Covers a button pressed elsewhere and released over the panel: neither the release nor a click
// may reach the form.
TEST_F(FormWindowControlsTest, ReleaseWithoutAPressOnThePanelDoesNothing) {
    int events = 0;
    form.button->onMouseUp = [&](ui::MouseButton) { ++events; };
    form.button->onClick = [&] { ++events; };
    ::SendMessageW(of(*form.button), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(events, 0);
}

TEST_F(FormWindowControlsTest, PanelShowsTheHandAndTheHourglassWinsEverywhere) {
    HWND panel = of(*form.button);
    // WM_SETCURSOR carries the hit-test code in the low word and the mouse message that caused it
    // in the high word.
    const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    EXPECT_TRUE(::SendMessageW(panel, WM_SETCURSOR, reinterpret_cast<WPARAM>(panel), overClient));
    // System cursors are shared, so loading the same one again gives the same handle and handles
    // can be compared.
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));

    desktop.setCursor(ui::Cursor::Hourglass);
    EXPECT_TRUE(::SendMessageW(panel, WM_SETCURSOR, reinterpret_cast<WPARAM>(panel), overClient));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT));
    ::SetCursor(nullptr);
    // The cursor was cleared just above, so the hourglass from the earlier check cannot satisfy
    // this one. The form's window gets the message with the list as wParam, which is how a child's
    // default handling passes it to the parent.
    EXPECT_TRUE(::SendMessageW(hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(of(*form.list)), overClient));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT));
    desktop.setCursor(ui::Cursor::Default);
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Default);
}

// Callback for EnumThreadWindows: lParam is the address of the handle to fill, TRUE continues the
// search and FALSE ends it at the first tooltip. Window class names ignore case, hence _wcsicmp.
BOOL CALLBACK findTooltip(HWND candidate, LPARAM found) {
    wchar_t name[64] = {};
    ::GetClassNameW(candidate, name, 64);
    if (_wcsicmp(name, TOOLTIPS_CLASSW) != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = candidate;
    return FALSE;
}

TEST_F(FormWindowControlsTest, PanelsWithAHintGetATooltip) {
    // A tooltip is a popup and not a child of the form's window, so it is looked for among the
    // thread's windows. The handle stays null if there is none.
    HWND tooltip = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), findTooltip, reinterpret_cast<LPARAM>(&tooltip));
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    wchar_t text[128] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd();
    // The tooltip finds a tool by hwnd and uId together; here the id is the panel's own handle, so
    // both must match what was registered.
    tool.uId = reinterpret_cast<UINT_PTR>(of(*form.button));
    tool.lpszText = text;
    ::SendMessageW(tooltip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"Нажмите клавишу \"Enter\"");
}

TEST_F(FormWindowControlsTest, HidingAPanelHidesWhatItHolds) {
    // IsWindowVisible is false for a child of a hidden window, so the form must be shown first or
    // the hidden checks would prove nothing.
    window->show();
    form.bar->setVisible(false);
    EXPECT_FALSE(::IsWindowVisible(of(*form.edit)));
    EXPECT_FALSE(::IsWindowVisible(of(*form.button)));
    form.bar->setVisible(true);
    EXPECT_TRUE(::IsWindowVisible(of(*form.edit)));
}

TEST_F(FormWindowControlsTest, FocusFollowsTheModelAndTheWindowHoldsItWhenTheModelNamesNone) {
    // Named before the window is shown, so the window has to take up the model's focus when it
    // becomes active.
    form.setFocus(form.edit);
    window->show();
    ASSERT_TRUE(testing_win32::bringToFront(hwnd()));
    EXPECT_EQ(::GetFocus(), of(*form.edit));

    // The focused field lies inside the bar. Hiding the bar clears the model's focus, and showing
    // it again does not bring the focus back.
    form.bar->setVisible(false);
    EXPECT_EQ(form.focused(), nullptr);
    EXPECT_EQ(::GetFocus(), hwnd()) << "no control the model did not name takes the keys";
    form.bar->setVisible(true);
    EXPECT_EQ(::GetFocus(), hwnd());

    form.setFocus(form.list);
    EXPECT_EQ(::GetFocus(), of(*form.list));
    form.setFocus(nullptr);
    EXPECT_EQ(::GetFocus(), hwnd());
}

TEST_F(FormWindowControlsTest, FocusTheUserMovesReachesTheModel) {
    window->show();
    ASSERT_TRUE(testing_win32::bringToFront(hwnd()));
    ::SetFocus(of(*form.list));  // as a click into the list does
    EXPECT_EQ(form.focused(), form.list);
    ::SetFocus(of(*form.edit));
    EXPECT_EQ(form.focused(), form.edit);

    // Hiding the bar takes the focus from the field the user chose, not from the list.
    ::SetFocus(of(*form.list));
    form.bar->setVisible(false);
    EXPECT_EQ(form.focused(), form.list);
    EXPECT_EQ(::GetFocus(), of(*form.list));
}

TEST_F(FormWindowControlsTest, ActivatingTheWindowGivesTheFocusBackAsTheModelHasIt) {
    form.setFocus(form.edit);
    window->show();
    ASSERT_TRUE(testing_win32::bringToFront(hwnd()));
    // Another window takes the activation, then this one gets it back.
    TestForm other;
    const std::unique_ptr<ui::win32::FormWindow> otherWindow = desktop.createWindow(other);
    otherWindow->show();
    ASSERT_TRUE(testing_win32::bringToFront(otherWindow->hwnd()));
    // Makes sure the focus really left the field; otherwise the check after the return would pass
    // without anything being restored.
    ASSERT_NE(::GetFocus(), of(*form.edit));
    ASSERT_TRUE(testing_win32::bringToFront(hwnd()));
    EXPECT_EQ(::GetFocus(), of(*form.edit));

    // Set while this window is active, then taken through the same round trip: the window must
    // come back holding the focus itself, not the field it last gave it to.
    form.setFocus(nullptr);
    ASSERT_TRUE(testing_win32::bringToFront(otherWindow->hwnd()));
    ASSERT_TRUE(testing_win32::bringToFront(hwnd()));
    EXPECT_EQ(::GetFocus(), hwnd());
}

TEST(FormWindowMemo, MemoShowsItsLinesReadOnlyAndWrapping) {
    class HelpForm : public ui::Form {
    public:
        HelpForm() : ui::Form("HelpForm") {
            clientWidth = 300;
            clientHeight = 200;
            memo = &addControl<ui::Memo>("Memo1", nullptr);
            memo->bounds = {4, 8, 290, 150};
            // An empty line and outer spaces are included because they are easily lost. Three
            // lines are joined with two CR LF pairs and nothing follows the last one.
            memo->lines = {u"Первая строка", u"", u" вторая "};
        }
        ui::Memo* memo;
    };
    ui::win32::Win32Desktop desktop;
    HelpForm form;
    const std::unique_ptr<ui::win32::FormWindow> window = desktop.createWindow(form);
    HWND memo = window->controlWindow(*form.memo);
    EXPECT_EQ(ui::win32::windowText(memo), u"Первая строка\r\n\r\n вторая ");
    const LONG_PTR style = ::GetWindowLongPtrW(memo, GWL_STYLE);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_TRUE(style & WS_VSCROLL);
    // A multiline edit wraps at its width as long as it lacks ES_AUTOHSCROLL, so the missing style
    // is what is tested.
    EXPECT_FALSE(style & ES_AUTOHSCROLL) << "long lines wrap";
}

}  // namespace
