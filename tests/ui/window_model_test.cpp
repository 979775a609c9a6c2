#include "ui/form.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sys/system_error.h"
#include "ui/controls.h"
#include "test_form.h"

namespace {

class WindowModelTest : public testing::Test {
protected:
    void SetUp() override {
        form.setErrorReporter([this](const std::u16string& text) { reports.push_back(text); });
    }
    TestForm form;
    std::vector<std::u16string> reports;
};

TEST_F(WindowModelTest, RunEventSendsWhatEndedTheHandlerToTheErrorReport) {
    EXPECT_TRUE(form.runEvent([] {}));
    EXPECT_TRUE(reports.empty());

    EXPECT_FALSE(form.runEvent([] { throw sys::SystemError("Не удалось создать файл \"/x\".\nНет места на устройстве."); }));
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
    form.onShortCut = [](int) -> bool { throw std::runtime_error("key"); };
    form.onDropFiles = [](const std::vector<std::u16string>&) { throw std::runtime_error("drop"); };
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
    form.open.click();    // its menu is disabled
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
    form.onShortCut = [&](int) {
        ran.push_back("key");
        return true;
    };
    form.onDropFiles = [&](const std::vector<std::u16string>&) { ran.push_back("drop"); };
    form.list.setLines({u"a", u"b"});
    form.edit.setText(u"secret");

    const auto userActs = [&] {
        form.button.mouseDown(ui::MouseButton::Left);
        form.button.click();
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
    userActs();
    EXPECT_EQ(ran, (std::vector<std::string>{"button down", "button click", "menu", "key", "drop"}));
    EXPECT_EQ(form.edit.text(), u"secreX");
    EXPECT_EQ(form.list.selectedIndex(), 1);
}

}  // namespace
