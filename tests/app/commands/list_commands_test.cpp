// What the scenarios cannot reach: the program's own path under our control,
// the folder browser's title, the window activation on a drop, a drop left
// unread, and a list file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "list/entry_line.h"
#include "sys/system_error.h"
#include "sys/system_ports.h"
#include "support/temp_folder.h"
#include "ui/headless/headless_desktop.h"
#include "ui/headless/headless_window.h"

namespace {

// The real disk, seen from a chosen working folder and program path, whose
// reads can be made to fail.
class FailingReadsFileSystem : public support::FileSystemAt {
public:
    using FileSystemAt::FileSystemAt;
    // The flag is looked at on each call, so a test can let the same program fail first and
    // succeed later. Other file operations still reach the real disk.
    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override {
        if (failReads) throw sys::SystemError("Не удалось прочитать файл");
        return FileSystemAt::readFile(path, maxBytes);
    }
    bool failReads = false;
};

// Counts the calls in place of the base class's own handling, which is not run.
class ActivationCountingDesktop : public ui::headless::HeadlessDesktop {
public:
    void activate(ui::Form&) override { ++activations; }
    int activations = 0;
};

// Members are built in the order written, and the order matters: the paths come from the folder,
// the program takes the files, crypto and desktop, and the window is asked for after start().
// Files a test makes appear on disk after the program has started.
struct ListCommandsFixture : ::testing::Test {
    support::TempFolder folder;
    FailingReadsFileSystem files{folder.u16(), folder.u16(u"Prog.bin")};
    ActivationCountingDesktop desktop;
    sys::SystemCrypto crypto;
    support::HeadlessProgram program{files, crypto, desktop};
    app::MainWindow& form = program.start();
    ui::headless::HeadlessWindow& window = program.window();

    // name: relative, with forward slashes.
    std::u16string makeFile(const std::u16string& name, const std::string& bytes = {}) {
        const std::u16string path = folder.u16(name);
        // Opening a stream creates no folders, and the list file lies in a subfolder.
        std::filesystem::create_directories(support::fsPath(path).parent_path());
        // Binary mode keeps "\r\n" and zero bytes as given on Windows. The unnamed stream closes
        // at the end of this statement, so the content is on disk before the path is returned.
        std::ofstream(support::fsPath(path), std::ios::binary) << bytes;
        return path;
    }
    // As a login leaves it: the password bar hidden, the menus enabled.
    void unlockWindow() {
        // Sets the controls directly, without a click on the login button, so no password or list
        // file is needed.
        form.passwordBar.setVisible(false);
        for (ui::MenuItem* menu : {&form.fileMenu, &form.listMenu, &form.openMenu}) menu->setEnabled(true);
    }
    // A file's line in the list is its path followed by the marker for files.
    std::vector<std::u16string> fileLines(const std::vector<std::u16string>& paths) {
        std::vector<std::u16string> lines;
        for (const std::u16string& path : paths) lines.push_back(path + list::TagFileShown);
        return lines;
    }
};

TEST_F(ListCommandsFixture, OwnExecutableIsKeptOutOnlyWithItsExactLetterCase) {
    const std::u16string own = makeFile(u"Prog.bin");
    // On Windows both names reach the same file: only the paths differ.
    const std::u16string otherCase = makeFile(u"prog.bin");
    // Without this match the program would have no reason to leave the file out, and the empty
    // list below would prove nothing.
    ASSERT_EQ(form.state().ownExePath, own);
    unlockWindow();

    window.drop({own});
    EXPECT_TRUE(form.entryList.lines().empty());
    EXPECT_FALSE(form.state().listModified);

    window.drop({otherCase});
    EXPECT_EQ(form.entryList.lines(), fileLines({otherCase}));

    // The answer must be queued before the click that opens the dialog. Of the three paths both
    // copies of the program's own are left out, and the remaining one is added although the list
    // already has it: duplicates are kept, and the selection moves to the new line, index 1.
    desktop.queueFilesAnswer(std::vector<std::u16string>{own, otherCase, own});
    form.addFilesItem.click();
    EXPECT_EQ(form.entryList.lines(), fileLines({otherCase, otherCase}));
    EXPECT_EQ(form.entryList.selectedIndex(), 1);
    // Leaving the program's own file out is silent: no message is shown.
    EXPECT_TRUE(desktop.events().empty());
}

// No answer is queued for the browser, so nothing is chosen and the list stays empty.
TEST_F(ListCommandsFixture, FolderBrowserAsksForAFolder) {
    unlockWindow();
    form.addFolderItem.click();
    EXPECT_EQ(desktop.folderBrowserTitles(), std::vector<std::u16string>{u"Выберите папку"});
    EXPECT_TRUE(form.entryList.lines().empty());
}

TEST_F(ListCommandsFixture, DropActivatesTheWindowOnlyWhenUnlocked) {
    const std::u16string file = makeFile(u"f.txt");
    window.drop({file});
    EXPECT_EQ(desktop.activations, 0);
    EXPECT_TRUE(form.entryList.lines().empty());

    unlockWindow();
    // A path that does not exist adds no line, yet the drop still activates the window.
    window.drop({folder.u16(u"missing")});
    EXPECT_EQ(desktop.activations, 1);
    window.drop({file});
    EXPECT_EQ(desktop.activations, 2);
    EXPECT_EQ(form.entryList.lines(), fileLines({file}));
}

// DroppedItems gets a function that delivers the paths when asked, so the counter shows whether
// the drop was read. The lambda makes a new object for each drop; after unlocking, one drop is
// read exactly once.
TEST_F(ListCommandsFixture, DropOnTheLockedWindowIsReleasedUnread) {
    const std::u16string file = makeFile(u"f.txt");
    int reads = 0;
    const auto drop = [&] {
        return ui::DroppedItems([&] {
            ++reads;
            return std::vector<std::u16string>{file};
        });
    };
    window.drop(drop());
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(form.entryList.lines().empty());

    unlockWindow();
    window.drop(drop());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(form.entryList.lines(), fileLines({file}));
}

TEST_F(ListCommandsFixture, UnreadableListFileThrowsAndChangesNothing) {
    makeFile(u"Vevuzo rovi/Vevuzo rovi KZ.ini", std::string("\x80\x02\x00\x00"
                                                            "abc\r\n",
                                                            9));
    form.entryList.setLines({u"kept"});
    files.failReads = true;
    EXPECT_THROW(form.loadListFile(), sys::SystemError);
    EXPECT_EQ(form.entryList.lines(), std::vector<std::u16string>{u"kept"});
    EXPECT_EQ(form.state().savedWidth, 0);
    EXPECT_EQ(form.state().maxItemWidth, 0);
    EXPECT_TRUE(form.state().savedList.empty());

    files.failReads = false;
    form.loadListFile();
    EXPECT_EQ(form.entryList.lines(), std::vector<std::u16string>{u"abc"});
    EXPECT_EQ(form.state().savedWidth, 640);
    EXPECT_EQ(form.state().savedList, std::vector<std::u16string>{u"abc"});
}

// Here the exception must not leave the click: it becomes one error message, and the window stays
// locked with its list menu disabled.
TEST_F(ListCommandsFixture, LoginWithAnUnreadableListFileReportsItAndStaysLocked) {
    makeFile(u"Vevuzo rovi/Vevuzo rovi KZ.ini", std::string("\x80\x02\x00\x00"
                                                            "abc\r\n",
                                                            9));
    files.failReads = true;
    window.wait(3000);
    form.passwordField.userEdited(u"secret");
    form.loginButton.click();
    EXPECT_TRUE(form.locked());
    EXPECT_FALSE(form.listMenu.enabled());
    // The typed password stays in the field, so the second click below works without entering it
    // again.
    EXPECT_EQ(form.passwordField.text(), u"secret");
    ASSERT_EQ(desktop.events().size(), 1u);
    EXPECT_EQ(desktop.events().front().kind, ui::headless::HeadlessDesktop::EventKind::Error);
    EXPECT_TRUE(form.entryList.lines().empty());

    // The next Enter tries again, and the list comes.
    desktop.events().clear();
    files.failReads = false;
    form.loginButton.click();
    EXPECT_FALSE(form.locked());
    // The window opens only together with its list, so an unlocked window never shows an empty
    // list in place of an unread one.
    EXPECT_EQ(form.entryList.lines(), std::vector<std::u16string>{u"abc"});
}

}  // namespace
