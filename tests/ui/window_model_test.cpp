#include "ui/form.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "sys/system_error.h"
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

TEST_F(WindowModelTest, MenuItemIsReachableOnlyThroughEnabledMenus) {
    EXPECT_TRUE(form.open.reachable());
    form.file.setEnabled(false);
    EXPECT_TRUE(form.open.enabled());
    EXPECT_FALSE(form.open.reachable());
    EXPECT_FALSE(form.file.reachable());
    EXPECT_TRUE(form.about.reachable());
}

}  // namespace
