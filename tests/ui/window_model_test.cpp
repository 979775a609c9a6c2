#include "ui/form.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sys/system_error.h"
#include "ui/controls.h"
#include "ui/tab_order.h"
#include "ui/test_form.h"

namespace {

// The test form with a memo of its own added last.
class FormWithMemo : public TestForm {
public:
    // Over a corner of the list, covering nothing whole.
    ui::Memo& addMemo() {
        ui::Memo& memo = addControl<ui::Memo>("Memo", nullptr);
        memo.bounds = {4, 4, 100, 20};
        return memo;
    }
    using TestForm::addControl;
};

class WindowModelTest : public testing::Test {
protected:
    void SetUp() override {
        form.setErrorReporter([this](const std::u16string& text) { reports.push_back(text); });
    }
    ui::Memo& addMemo() { return form.addMemo(); }
    FormWithMemo form;
    std::vector<std::u16string> reports;
};

TEST_F(WindowModelTest, RunEventSendsWhatEndedTheHandlerToTheErrorReport) {
    EXPECT_TRUE(form.runEvent([] {}));
    EXPECT_TRUE(reports.empty());

    EXPECT_FALSE(
        form.runEvent([] { throw sys::SystemError("Не удалось создать файл \"/x\".\nНет места на устройстве."); }));
    EXPECT_FALSE(form.runEvent([] { throw std::out_of_range("Индекс списка вне границ"); }));
    EXPECT_FALSE(form.runEvent([] { throw 42; }));
    EXPECT_EQ(reports, (std::vector<std::u16string>{u"Не удалось создать файл \"/x\".\nНет места на устройстве.",
                                                    u"Индекс списка вне границ", u"Непредвиденная ошибка"}));
}

TEST_F(WindowModelTest, EveryUserEventIsGuarded) {
    form.open.onClick = [] { throw std::runtime_error("menu"); };
    form.login.onClick = [] { throw std::runtime_error("panel"); };
    form.timer.onTimer = [] { throw std::runtime_error("timer"); };
    form.onShow = [] { throw std::runtime_error("show"); };
    form.onShortCut = [](int, bool&) { throw std::runtime_error("key"); };
    form.onDropFiles = [](const ui::DroppedItems&) { throw std::runtime_error("drop"); };
    form.onClose = [] { throw std::runtime_error("close"); };

    EXPECT_NO_THROW(form.open.click());
    EXPECT_NO_THROW(form.login.click());
    EXPECT_NO_THROW(form.timer.fire());
    EXPECT_NO_THROW(form.show());
    EXPECT_NO_THROW(form.keyDown('X'));
    EXPECT_NO_THROW(form.dropFiles({u"/a"}));
    EXPECT_FALSE(form.requestClose());  // a close that failed keeps the form
    EXPECT_EQ(reports, (std::vector<std::u16string>{u"menu", u"panel", u"timer", u"show", u"key", u"drop", u"close"}));
}

TEST_F(WindowModelTest, KeyHandledBeforeItsCommandFailedStaysConsumed) {
    form.onShortCut = [](int key, bool& handled) {
        if (key == 'A') return;  // left to the control
        handled = key != 'C';
        if (key != 'D') throw std::runtime_error("command failed");
    };
    EXPECT_TRUE(form.keyDown('B')) << "handled, then the command failed";
    EXPECT_FALSE(form.keyDown('C')) << "failed before it was handled";
    EXPECT_FALSE(form.keyDown('A'));
    EXPECT_TRUE(form.keyDown('D'));
    EXPECT_EQ(reports, (std::vector<std::u16string>{u"command failed", u"command failed"}));
}

// What a panel's handlers hear, in order, for each way the mouse can go.
TEST_F(WindowModelTest, PanelIsDrawnReleasedBeforeItsClickAndADoubleClickClicksOnce) {
    using ui::MouseButton;
    struct Case {
        const char* name;
        std::function<void(ui::Panel&)> mouse;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a click",
         [](ui::Panel& p) {
             p.press(MouseButton::Left);
             p.release(MouseButton::Left, true);
         },
         {"down", "up", "click"}},
        {"a double-click",
         [](ui::Panel& p) {
             p.press(MouseButton::Left);
             p.release(MouseButton::Left, true);
             p.press(MouseButton::Left, true);
             p.release(MouseButton::Left, true);
         },
         {"down", "up", "click", "down", "up"}},
        {"a double-click whose second press is also reported as a press",
         [](ui::Panel& p) {
             p.press(MouseButton::Left);
             p.release(MouseButton::Left, true);
             p.press(MouseButton::Left);
             p.press(MouseButton::Left, true);
             p.release(MouseButton::Left, true);
         },
         {"down", "up", "click", "down", "up"}},
        {"released away from the panel",
         [](ui::Panel& p) {
             p.press(MouseButton::Left);
             p.release(MouseButton::Left, false);
         },
         {"down", "up"}},
        {"the right button",
         [](ui::Panel& p) {
             p.press(MouseButton::Right);
             p.release(MouseButton::Right, true);
         },
         {"down", "up"}},
        {"released but never pressed here", [](ui::Panel& p) { p.release(MouseButton::Left, true); }, {}},
        {"the mouse taken away",
         [](ui::Panel& p) {
             p.press(MouseButton::Left);
             p.press(MouseButton::Middle);
             p.releaseAll();
             p.release(MouseButton::Left, true);
         },
         {"down", "down", "up", "up"}},
        {"a press held on while another button comes and goes",
         [](ui::Panel& p) {
             p.press(MouseButton::Left);
             p.press(MouseButton::Right);
             p.release(MouseButton::Right, true);
             p.release(MouseButton::Left, true);
         },
         {"down", "down", "up", "up", "click"}},
    };
    for (const Case& c : cases) {
        ui::Panel& panel = form.login;
        std::vector<std::string> heard;
        panel.onMouseDown = [&](MouseButton) { heard.push_back("down"); };
        panel.onMouseUp = [&](MouseButton) { heard.push_back("up"); };
        panel.onClick = [&] { heard.push_back("click"); };
        c.mouse(panel);
        EXPECT_EQ(heard, c.heard) << c.name;
        EXPECT_FALSE(panel.anyHeld()) << c.name;
    }
}

TEST_F(WindowModelTest, TabFollowsTheTabOrderParentByParentPassingOverWhatCannotBeSeen) {
    // In the main window's shape: the list after the password bar's field.
    form.cover.tabOrder = 1;
    form.list.tabOrder = 2;
    ui::Memo& memo = addMemo();  // tab order 0, on the form: first of all
    EXPECT_EQ(ui::tabOrder(form), (std::vector<ui::Control*>{&memo, &form.edit, &form.list})) << "panels take no focus";
    EXPECT_EQ(ui::nextInTabOrder(form, nullptr, false), &memo);
    EXPECT_EQ(ui::nextInTabOrder(form, nullptr, true), &form.list);
    EXPECT_EQ(ui::nextInTabOrder(form, &memo, false), &form.edit);
    EXPECT_EQ(ui::nextInTabOrder(form, &form.list, false), &memo) << "round again";
    EXPECT_EQ(ui::nextInTabOrder(form, &memo, true), &form.list);
    form.cover.setVisible(false);
    EXPECT_EQ(ui::nextInTabOrder(form, &memo, false), &form.list) << "the field's bar is hidden";
    memo.setVisible(false);
    EXPECT_EQ(ui::nextInTabOrder(form, &form.list, false), &form.list) << "the only one left";
    form.list.setVisible(false);
    EXPECT_EQ(ui::nextInTabOrder(form, nullptr, false), nullptr);
}

// A control that lies under a later sibling (or out of the client area)
// cannot be seen either: Tab passes over it as over a hidden one.
TEST_F(WindowModelTest, TabPassesOverWhatIsCoveredOrOutOfTheWindow) {
    form.cover.tabOrder = 1;
    form.list.tabOrder = 2;
    ui::Panel& over = form.addControl<ui::Panel>("Over", nullptr);
    over.bounds = {0, 0, 564, 372};  // lies over the list and the bar
    EXPECT_EQ(ui::nextInTabOrder(form, nullptr, false), nullptr);
    over.setVisible(false);
    EXPECT_EQ(ui::nextInTabOrder(form, &form.edit, false), &form.list);
    form.list.bounds = {600, 4, 100, 100};  // beyond the right edge
    EXPECT_EQ(ui::nextInTabOrder(form, &form.edit, false), &form.edit) << "the only one left";
}

// A double-click selects its line and runs the list's double-click; one on
// no line, or while the form is busy, runs nothing.
TEST_F(WindowModelTest, DoubleClickOnALineSelectsItAndRunsTheListsDoubleClick) {
    form.list.setLines({u"a", u"b", u"c"});
    std::vector<int> ran;
    form.list.onDoubleClick = [&] { ran.push_back(form.list.selectedIndex()); };
    form.list.userDoubleClicked(2);
    form.list.userDoubleClicked(-1);
    form.list.userDoubleClicked(3);
    {
        const ui::BusyPeriod busy(form);
        form.list.userDoubleClicked(0);
    }
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_EQ(form.list.selectedIndex(), 2);
    form.list.onDoubleClick = [] { throw std::runtime_error("Не удалось открыть"); };
    EXPECT_NO_THROW(form.list.userDoubleClicked(1));
    EXPECT_EQ(reports, std::vector<std::u16string>{u"Не удалось открыть"});
}

TEST_F(WindowModelTest, FormShowsWithTheFocusOnTheFirstOfItsTabOrderUnlessItsShowChoseOne) {
    form.cover.tabOrder = 1;
    form.list.tabOrder = 0;
    form.show();
    EXPECT_EQ(form.focused(), &form.list);

    TestForm chosen;
    chosen.onShow = [&] { chosen.setFocus(&chosen.edit); };
    chosen.show();
    EXPECT_EQ(chosen.focused(), &chosen.edit);
}

TEST_F(WindowModelTest, DroppedItemsAreReadOnlyWhenAskedAndOnce) {
    int reads = 0;
    const ui::DroppedItems drop([&] {
        ++reads;
        return std::vector<std::u16string>{u"/a", u"/b"};
    });
    EXPECT_FALSE(drop.wasRead());
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(drop.read(), (std::vector<std::u16string>{u"/a", u"/b"}));
    EXPECT_EQ(drop.read().size(), 2u);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(drop.wasRead());
}

TEST_F(WindowModelTest, SelectionFollowsItsLineWhenAnotherLineGoes) {
    struct Case {
        int selected;
        int removed;
        int selectedAfter;
    };
    const Case cases[] = {
        {2, 0, 1},    // a line above goes: the selection moves up with its line
        {2, 2, -1},   // the selected line goes: nothing is selected
        {1, 3, 1},    // a line below goes: unchanged
        {-1, 1, -1},  // nothing selected stays so
        {3, 3, -1},   // the last line, selected
    };
    for (const Case& c : cases) {
        form.list.setLines({u"a", u"b", u"c", u"d"});
        form.list.select(c.selected);
        form.list.remove(c.removed);
        EXPECT_EQ(form.list.selectedIndex(), c.selectedAfter) << c.selected << " " << c.removed;
        EXPECT_EQ(form.list.count(), 3);
    }
}

TEST_F(WindowModelTest, ListBoxEditsKeepOrClearTheSelectionAsAListBoxDoes) {
    form.list.setLines({u"a", u"b"});
    form.list.select(1);
    form.list.replace(1, u"B");
    EXPECT_EQ(form.list.selectedIndex(), 1);
    form.list.append(u"c");
    EXPECT_EQ(form.list.selectedIndex(), 1);
    EXPECT_EQ(form.list.lines(), (std::vector<std::u16string>{u"a", u"B", u"c"}));
    form.list.clear();
    EXPECT_EQ(form.list.selectedIndex(), -1);
    EXPECT_THROW(form.list.select(0), std::out_of_range);
    EXPECT_THROW(form.list.remove(0), std::out_of_range);
}

TEST_F(WindowModelTest, ReadOnlyEditIgnoresTheUser) {
    form.edit.setReadOnly(true);
    form.edit.setText(u"prompt");
    form.edit.userEdited(u"typed");
    EXPECT_EQ(form.edit.text(), u"prompt");
    form.edit.setReadOnly(false);
    form.edit.userEdited(u"typed");
    EXPECT_EQ(form.edit.text(), u"typed");
}

// What a front-end hears, in order, while the model changes.
class ChangeLog : public ui::FormObserver {
public:
    void changed(const ui::Change& change) override {
        entries.push_back({change.property, change.control ? change.control->name() : "none"});
    }
    std::vector<std::pair<ui::Property, std::string>> entries;
};

TEST_F(WindowModelTest, HidingTheFocusedControlOrAParentOfItLeavesNoFocus) {
    struct Case {
        const char* name;
        ui::Control* focused;
        ui::Control* hidden;
        ui::Control* focusedAfter;
    };
    const Case cases[] = {
        {"the focused control", &form.edit, &form.edit, nullptr},
        {"its parent", &form.edit, &form.cover, nullptr},
        {"a sibling", &form.edit, &form.login, &form.edit},
        {"another branch", &form.list, &form.cover, &form.list},
        {"nothing focused", nullptr, &form.cover, nullptr},
    };
    for (const Case& c : cases) {
        form.cover.setVisible(true);
        form.edit.setVisible(true);
        form.login.setVisible(true);
        form.setFocus(c.focused);
        c.hidden->setVisible(false);
        EXPECT_EQ(form.focused(), c.focusedAfter) << c.name;
    }
    // Showing it again gives nothing back: the focus moves only when asked.
    form.cover.setVisible(true);
    form.setFocus(&form.edit);
    form.cover.setVisible(false);
    form.cover.setVisible(true);
    EXPECT_EQ(form.focused(), nullptr);
}

TEST_F(WindowModelTest, FocusIsGivenUpBeforeTheHidingIsReported) {
    // A front-end that hid the widget first would let its toolkit move the
    // focus on to another control.
    form.setFocus(&form.edit);
    ChangeLog log;
    form.setObserver(&log);
    form.cover.setVisible(false);
    form.setObserver(nullptr);
    using Entry = std::pair<ui::Property, std::string>;
    EXPECT_EQ(log.entries, (std::vector<Entry>{{ui::Property::Focus, "none"}, {ui::Property::Visible, "Cover"}}));
}

TEST_F(WindowModelTest, MenuItemIsReachableOnlyThroughEnabledMenus) {
    EXPECT_TRUE(form.open.reachable());
    form.file.setEnabled(false);
    EXPECT_TRUE(form.open.enabled());
    EXPECT_FALSE(form.open.reachable());
    EXPECT_FALSE(form.file.reachable());
    EXPECT_TRUE(form.about.reachable());
}

// A click or command delivered whatever sent it (another program's message, a
// click queued before the window changed) runs only when the user could have
// made it at that moment.
TEST_F(WindowModelTest, ClicksTheUserCouldNotMakeRunNothing) {
    std::vector<std::string> ran;
    form.button.onClick = [&] { ran.push_back("button"); };
    form.login.onClick = [&] { ran.push_back("login"); };
    form.open.onClick = [&] { ran.push_back("open"); };
    form.about.onClick = [&] { ran.push_back("about"); };

    form.button.click();  // under the cover
    form.login.click();
    form.file.setEnabled(false);
    form.open.click();  // its menu is disabled
    form.about.click();
    EXPECT_EQ(ran, (std::vector<std::string>{"login", "about"}));

    ran.clear();
    form.cover.setVisible(false);
    form.file.setEnabled(true);
    form.open.setEnabled(false);
    form.button.click();
    form.login.click();  // hidden with its bar
    form.open.click();   // disabled itself
    form.help.setEnabled(false);
    form.about.click();
    EXPECT_EQ(ran, (std::vector<std::string>{"button"}));
}

// While the form is busy, long work runs off the window's thread and the
// windows keep handling messages: the user's input that still reaches the
// form then does nothing at all, and the close waits (the front-end's part).
// The same input right after the busy period runs as usual.
TEST_F(WindowModelTest, InputWhileBusyDoesNothing) {
    std::vector<std::string> ran;
    form.cover.setVisible(false);
    form.login.onClick = [&] { ran.push_back("login click"); };
    form.button.onClick = [&] { ran.push_back("button click"); };
    form.button.onMouseDown = [&](ui::MouseButton) { ran.push_back("button down"); };
    form.open.onClick = [&] { ran.push_back("menu"); };
    form.onShortCut = [&](int, bool& handled) {
        ran.push_back("key");
        handled = true;
    };
    form.onDropFiles = [&](const ui::DroppedItems&) { ran.push_back("drop"); };
    form.list.setLines({u"a", u"b"});
    form.edit.setText(u"secret");

    const auto userActs = [&] {
        form.button.press(ui::MouseButton::Left, false);
        form.open.click();
        EXPECT_TRUE(form.keyDown('X'));  // taken out of delivery either way
        form.dropFiles({u"/a"});
        form.edit.userEdited(u"secreX");
        form.list.userSelected(1);
    };
    {
        const ui::BusyPeriod busy(form);
        userActs();
        EXPECT_TRUE(ran.empty());
        EXPECT_EQ(form.edit.text(), u"secret");
        EXPECT_EQ(form.list.selectedIndex(), -1);
    }
    // A press made while busy clicks nothing once the period is over.
    form.button.release(ui::MouseButton::Left, true);
    EXPECT_TRUE(ran.empty());
    userActs();
    form.button.release(ui::MouseButton::Left, true);
    EXPECT_EQ(ran, (std::vector<std::string>{"button down", "menu", "key", "drop", "button click"}));
    EXPECT_EQ(form.edit.text(), u"secreX");
    EXPECT_EQ(form.list.selectedIndex(), 1);
}

// A handler that stops quietly (a close given up after its question, work
// refused at the session's end) shows no report.
TEST_F(WindowModelTest, AQuietStopEndsTheHandlerUnreported) {
    bool inside = false;
    EXPECT_FALSE(form.handlingEvent());
    EXPECT_FALSE(form.runEvent([&] {
        inside = form.handlingEvent();
        throw ui::QuietStop();
    }));
    EXPECT_TRUE(inside);
    EXPECT_FALSE(form.handlingEvent());
    form.onClose = [] { throw ui::QuietStop(); };
    EXPECT_FALSE(form.requestClose());
    EXPECT_TRUE(reports.empty());
}

// Once the session is ending, while the front-end waits for the work in
// flight, nothing the user does runs, and a handler's failure is not shown;
// the session's end runs the close handler once, however often it is asked.
TEST_F(WindowModelTest, OnceTheSessionIsEndingNoEventRunsAndTheCloseRunsOnce) {
    std::vector<std::string> ran;
    form.cover.setVisible(false);
    form.button.onClick = [&] { ran.push_back("button"); };
    form.open.onClick = [&] { ran.push_back("menu"); };
    form.timer.onTimer = [&] { ran.push_back("timer"); };
    form.onShortCut = [&](int, bool&) { ran.push_back("key"); };
    form.onDropFiles = [&](const ui::DroppedItems&) { ran.push_back("drop"); };
    int closes = 0;
    form.onClose = [&] {
        ++closes;
        throw std::runtime_error("save failed");
    };

    EXPECT_FALSE(form.sessionEnding());
    form.beginSessionEnd();
    EXPECT_TRUE(form.sessionEnding());
    form.button.press(ui::MouseButton::Left, false);
    form.button.release(ui::MouseButton::Left, true);
    form.open.click();
    form.timer.setEnabled(true);
    form.timer.fire();
    form.keyDown('X');
    form.dropFiles({u"/a"});
    EXPECT_FALSE(form.runEvent([] { throw std::runtime_error("late"); }));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(closes, 0);

    form.endSession();
    form.endSession();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
