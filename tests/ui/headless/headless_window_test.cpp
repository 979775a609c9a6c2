/*
 * Drives a test form through a window without a screen, on a clock that moves only when a test
 * waits. Input goes from the window to the form's handlers, while dialogs, messages, errors and
 * drop acceptance go through the desktop, which records them for the assertions. The fixture joins
 * the four objects anew for each test. The form must exist before its window, and a test that
 * replaces the form lets the window go first.
 */
#include "ui/headless/headless_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "ui/test_form.h"
#include "ui/keys.h"

namespace {

using ui::headless::HeadlessDesktop;
using ui::headless::HeadlessWindow;
using ui::headless::VirtualClock;

class HeadlessWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Routes failures the form reports to the desktop, where the tests find them as Error
        // events.
        form->setErrorReporter([this](const std::u16string& text) { desktop.showError(text); });
        window = std::make_unique<HeadlessWindow>(*form, desktop, clock);
    }

    VirtualClock clock;
    HeadlessDesktop desktop;
    std::unique_ptr<TestForm> form = std::make_unique<TestForm>();
    // Declared last so that it is destroyed first, while the form, the desktop and the clock it
    // was built with still exist.
    std::unique_ptr<HeadlessWindow> window;
};

TEST_F(HeadlessWindowTest, OneShotTimerFiresOnceAt3000MsOfVirtualTime) {
    int fired = 0;
    form->timer.onTimer = [&] {
        ++fired;
        // Only this makes it a one-shot: left enabled, the timer would fire 20 more times in the
        // 60000 ms wait below.
        form->timer.setEnabled(false);
    };
    window->wait(2999);
    EXPECT_EQ(fired, 0);
    window->wait(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock.nowMs(), 3000);
    window->wait(60000);
    EXPECT_EQ(fired, 1);
}

TEST_F(HeadlessWindowTest, TimerCountsFromTheWindowsCreationAndRepeatsUntilDisabled) {
    std::vector<std::int64_t> firedAt;
    // Noting the time inside the handler shows that the clock stands at each due time during a
    // long wait and does not jump straight to its end. The firing at 9000 falls exactly on the end
    // of the wait and still counts.
    form->timer.onTimer = [&] { firedAt.push_back(clock.nowMs()); };
    window->wait(1000);
    window->wait(8000);  // one wait spanning several intervals fires each in turn
    EXPECT_EQ(firedAt, (std::vector<std::int64_t>{3000, 6000, 9000}));
}

TEST_F(HeadlessWindowTest, ReenabledTimerCountsAfresh) {
    std::vector<std::int64_t> firedAt;
    form->timer.onTimer = [&] { firedAt.push_back(clock.nowMs()); };
    form->timer.setEnabled(false);
    window->wait(5000);
    // The new interval starts at 5000 and ends at 8000. A timer that kept its old rhythm would
    // fire at 6000 and fail the emptiness check below.
    form->timer.setEnabled(true);
    window->wait(2999);
    EXPECT_TRUE(firedAt.empty());
    window->wait(1);
    EXPECT_EQ(firedAt, (std::vector<std::int64_t>{8000}));
}

TEST_F(HeadlessWindowTest, TimerThatThrowsIsReportedAndTimeGoesOn) {
    form->timer.onTimer = [&] {
        // Disabled before the throw, so a single error is expected. The exception comes at 3000,
        // and the remaining 2000 ms of the wait must still pass.
        form->timer.setEnabled(false);
        throw std::runtime_error("boom");
    };
    window->wait(5000);
    // An ASSERT, since front() on an empty list would be undefined.
    ASSERT_EQ(desktop.events().size(), 1u);
    EXPECT_EQ(desktop.events().front().kind, HeadlessDesktop::EventKind::Error);
    EXPECT_EQ(clock.nowMs(), 5000);
}

TEST_F(HeadlessWindowTest, KeysNotConsumedTypeIntoTheFocusedEdit) {
    std::vector<int> keys;
    // Each typed character is offered here first as a key code, so a lower-case 'a' arrives as
    // 'A'. Only what is left unhandled reaches the edit, in its original case: the space is seen
    // here but missing from the text.
    form->onShortCut = [&](int key, bool& handled) {
        keys.push_back(key);
        handled = key == ui::vk::kSpace;
    };
    form->setFocus(&form->edit);
    window->type(u"ab c");
    EXPECT_EQ(form->edit.text(), u"abc");
    EXPECT_EQ(keys, (std::vector<int>{'A', 'B', ui::vk::kSpace, 'C'}));
    form->edit.setReadOnly(true);
    window->type(u"d");
    EXPECT_EQ(form->edit.text(), u"abc");
}

TEST_F(HeadlessWindowTest, CoveredOrHiddenPanelsCannotBeClicked) {
    int clicks = 0;
    form->button.onClick = [&] { ++clicks; };
    form->login.onClick = [&] { ++clicks; };

    // Showing does not take covering into account: the button counts as showing and yet cannot be
    // clicked.
    EXPECT_TRUE(form->button.showing());
    EXPECT_FALSE(window->clickable(form->button));  // under the cover
    EXPECT_FALSE(window->click(form->button));
    EXPECT_TRUE(window->clickable(form->login));
    EXPECT_TRUE(window->click(form->login));
    // A refused click must not run the handler either, so only the login's click has counted so
    // far.
    EXPECT_EQ(clicks, 1);

    form->cover.setVisible(false);
    EXPECT_TRUE(window->clickable(form->button));
    EXPECT_FALSE(window->clickable(form->login));
    EXPECT_TRUE(window->click(form->button));
    EXPECT_FALSE(window->click(form->login));
    EXPECT_EQ(clicks, 2);

    form->bar.setVisible(false);
    EXPECT_FALSE(window->clickable(form->button));
}

TEST_F(HeadlessWindowTest, OnlyThePartInsideTheClientAreaCounts) {
    // The bar reaches 96 pixels past the left edge; 4 pixels of it show beside the cover.
    EXPECT_TRUE(window->clickable(form->bar));
    // The cover now spans x from 0 to 564. What remains uncovered of the bar lies left of 0,
    // outside the client area, and does not make it clickable.
    form->cover.bounds = {0, 340, 564, 33};
    EXPECT_FALSE(window->clickable(form->bar));
    form->bar.bounds = {-700, 340, 100, 33};
    // With the cover gone, position alone decides: the bar ends at x = -600.
    form->cover.setVisible(false);
    EXPECT_FALSE(window->clickable(form->bar));  // wholly outside
}

TEST_F(HeadlessWindowTest, ClickAndDoubleClickGoThroughThePanelsMouseRule) {
    std::vector<std::string> seen;
    form->login.onMouseDown = [&](ui::MouseButton) { seen.push_back("down"); };
    form->login.onClick = [&] { seen.push_back("click"); };
    form->login.onMouseUp = [&](ui::MouseButton) { seen.push_back("up"); };
    window->click(form->login);
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));
    seen.clear();
    window->doubleClick(form->login);
    // The second press of a double click brings down and up but no second click, so a click
    // handler runs once.
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click", "down", "up"}));
}

TEST_F(HeadlessWindowTest, MenuItemsOfADisabledMenuDoNotRun) {
    int runs = 0;
    form->open.onClick = [&] { ++runs; };
    // The item itself stays enabled throughout; the state of its menu alone decides whether the
    // click gets through.
    form->file.setEnabled(false);
    EXPECT_FALSE(window->click(form->open));
    form->file.setEnabled(true);
    EXPECT_TRUE(window->click(form->open));
    EXPECT_EQ(runs, 1);
}

TEST_F(HeadlessWindowTest, DropsArriveOnlyWhileAccepted) {
    std::vector<std::u16string> dropped;
    form->onDropFiles = [&](const ui::DroppedItems& items) { dropped = items.read(); };
    // Acceptance is off until the desktop is told otherwise for this form, so the first drop must
    // not reach the handler.
    window->drop({u"/a"});
    EXPECT_TRUE(dropped.empty());
    desktop.setDropAcceptance(*form, true);
    window->drop({u"/a", u"/b"});
    EXPECT_EQ(dropped, (std::vector<std::u16string>{u"/a", u"/b"}));
}

TEST_F(HeadlessWindowTest, CloseThatThrowsKeepsTheWindowAndAFreshFormStartsOpen) {
    form->onClose = [] { throw std::runtime_error("save failed"); };
    window->requestClose();
    EXPECT_TRUE(window->running());
    form->onClose = nullptr;
    window->requestClose();
    EXPECT_FALSE(window->running());

    // The next run's form may well get the same address.
    window.reset();
    // The window refers to the form, so it has to be gone before the form is destroyed.
    form.reset();
    form = std::make_unique<TestForm>();
    window = std::make_unique<HeadlessWindow>(*form, desktop, clock);
    // The previous window was closed; neither that nor an earlier drop acceptance may carry over
    // to the new form.
    EXPECT_TRUE(window->running());
    EXPECT_FALSE(desktop.acceptsDrops(*form));
}

// The session's end runs the close handler, but nothing it does keeps the
// window, and a failure there is not shown: no box may hold a shutdown up.
TEST_F(HeadlessWindowTest, SessionEndRunsTheCloseHandlerAndEndsWhateverItDoes) {
    int closes = 0;
    form->onClose = [&] {
        ++closes;
        throw std::runtime_error("save failed");
    };
    window->endSession();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window->running());
    // The fixture's reporter would have recorded an error here, as it does for a timer that
    // throws, so an empty list shows that the failure was kept quiet.
    EXPECT_TRUE(desktop.events().empty());
}

TEST_F(HeadlessWindowTest, ListBoxMeasuresSevenPixelsPerUtf16CodeUnit) {
    EXPECT_EQ(form->list.textWidth(u"abc"), 21);
    EXPECT_EQ(form->list.textWidth(u"Путь"), 28);
    // One character beyond the basic plane takes two UTF-16 code units, a surrogate pair, hence 2
    // x 7 = 14.
    EXPECT_EQ(form->list.textWidth(u"\U0001F600"), 14);
}

TEST_F(HeadlessWindowTest, DesktopAnswersDialogsFromItsQueuesThenCancels) {
    desktop.queueFolderAnswer(u"/f");
    desktop.queueFolderAnswer(std::nullopt);
    desktop.queueFilesAnswer(std::vector<std::u16string>{u"/a", u"/b"});
    EXPECT_EQ(desktop.browseForFolder(u"t"), std::optional<std::u16string>(u"/f"));
    EXPECT_EQ(desktop.browseForFolder(u"t"), std::nullopt);
    // The second call got the queued cancel; this one finds the queue empty and gets the same
    // answer, so a dialog nobody prepared for never blocks a test.
    EXPECT_EQ(desktop.browseForFolder(u"t"), std::nullopt);
    EXPECT_EQ(desktop.chooseFiles()->size(), 2u);
    EXPECT_EQ(desktop.chooseFiles(), std::nullopt);
}

TEST_F(HeadlessWindowTest, DesktopTellsItsListenerOfEachEventAndKeepsTheCursorHistory) {
    std::vector<std::u16string> heard;
    desktop.setEventListener([&](const HeadlessDesktop::Event& event) { heard.push_back(event.text); });
    desktop.showMessage(u"m");
    desktop.openPath(u"/p", u"Ни одна программа не смогла открыть /p");
    // For an opened path the event carries the path, not the failure text passed along with it.
    EXPECT_EQ(heard, (std::vector<std::u16string>{u"m", u"/p"}));
    EXPECT_EQ(desktop.events().size(), 2u);

    desktop.setCursor(ui::Cursor::Hourglass);
    desktop.setCursor(ui::Cursor::Default);
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Default);
    // Going back to the default cursor is an entry of its own, so a test can tell that the
    // hourglass was shown and then ended.
    EXPECT_EQ(desktop.cursorHistory(), (std::vector<ui::Cursor>{ui::Cursor::Hourglass, ui::Cursor::Default}));
    desktop.clearCursorHistory();
    EXPECT_TRUE(desktop.cursorHistory().empty());
}

}  // namespace
