// One program per data folder: two programs started in one folder, in one
// process, on the real disk. The lock is the system's (flock, LockFileEx),
// which conflicts per open handle, so the second program meets it as another
// process would.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "list/entry_line.h"
#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "support/temp_folder.h"
#include "sys/system_ports.h"
#include "sys/unicode.h"
#include "ui/headless/headless_desktop.h"
#include "ui/keys.h"

namespace {

namespace fs = std::filesystem;
using ui::headless::HeadlessDesktop;

// Every file in the data folder with its bytes.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& item : fs::directory_iterator(folder)) {
        std::ifstream in(item.path(), std::ios::binary);
        contents[item.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return contents;
}

struct TwoProgramsTest : testing::Test {
    support::TempFolder folder;
    support::FileSystemAt firstFiles{folder.u16()};
    support::FileSystemAt secondFiles{folder.u16()};
    sys::SystemCrypto crypto;
    support::HeadlessProgram first{firstFiles, crypto};
    support::HeadlessProgram second{secondFiles, crypto};
    fs::path data = folder.path() / "Vevuzo rovi";

    // The first program logged in, with one line added and not saved.
    void firstWorking() {
        first.start();
        first.logIn(u"one");
        ASSERT_FALSE(first.form().locked());
        fs::create_directory(folder.path() / "photos");
        first.window().drop({folder.u16(u"photos")});
        ASSERT_EQ(first.form().entryList.count(), 1);
    }
    std::u16string nextEvent(support::HeadlessProgram& program, HeadlessDesktop::EventKind kind) {
        auto& events = program.desktop().events();
        if (events.empty() || events.front().kind != kind) return u"<none>";
        std::u16string text = events.front().text;
        events.pop_front();
        return text;
    }
};

TEST_F(TwoProgramsTest, TheSecondIsRefusedAndWritesNothing) {
    firstWorking();
    const auto before = contentsOf(data);
    second.start();
    second.logIn(u"two");
    EXPECT_EQ(nextEvent(second, HeadlessDesktop::EventKind::Message), u"Программа уже запущена из этой папки");
    EXPECT_TRUE(second.form().locked());
    EXPECT_EQ(second.form().passwordField.text(), u"two");
    EXPECT_EQ(contentsOf(data), before);
    EXPECT_TRUE(second.desktop().events().empty());

    // The first one saves on close as ever; the second one is refused to the end.
    second.close();
    EXPECT_FALSE(second.running());
    first.close();
    EXPECT_FALSE(first.running());
    EXPECT_TRUE(fs::exists(data / "Vevuzo rovi KZ.ini"));
}

TEST_F(TwoProgramsTest, TheLockGoesWithTheFirstProgramAndTheNextEnterGetsIn) {
    firstWorking();
    second.start();
    second.logIn(u"one");
    EXPECT_EQ(nextEvent(second, HeadlessDesktop::EventKind::Message), u"Программа уже запущена из этой папки");

    first.close();  // saves the line it added
    ASSERT_FALSE(first.running());
    second.window().keyDown(ui::vk::kReturn);
    EXPECT_FALSE(second.form().locked());
    EXPECT_EQ(second.form().entryList.lines(),
              std::vector<std::u16string>{folder.u16(u"photos") + list::TagFolderShown});
}

TEST_F(TwoProgramsTest, TheLockIsKeptThroughAChangeOfPasswordAndLetGoByAKill) {
    firstWorking();
    first.form().changePassword();
    ASSERT_TRUE(first.form().locked());
    second.start();
    second.logIn(u"two");
    EXPECT_EQ(nextEvent(second, HeadlessDesktop::EventKind::Message), u"Программа уже запущена из этой папки");

    // Killed before a new password was set: the old one stays in force.
    first.kill();
    second.window().keyDown(ui::vk::kReturn);
    EXPECT_EQ(nextEvent(second, HeadlessDesktop::EventKind::Message), u"Не правильно ввели пароль");
    EXPECT_TRUE(second.form().locked());
    second.form().passwordField.userEdited(u"one");
    second.window().keyDown(ui::vk::kReturn);
    EXPECT_TRUE(second.desktop().events().empty());
    EXPECT_FALSE(second.form().locked());
}

// A cleanup tool, or a user, deletes the lock file while the first program
// holds it, or puts another file in its place: the second program still
// meets the first one's lock, and the first one's save goes through.
TEST_F(TwoProgramsTest, ALockFileDeletedOrReplacedWhileHeldStillKeepsTheSecondOut) {
    firstWorking();
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        std::error_code error;
        if (replaced) {
            std::ofstream(data / "other") << "x";
            fs::rename(data / "other", data / "Lock KZ.ini", error);
        } else {
            fs::remove(data / "Lock KZ.ini", error);
        }
#ifdef _WIN32
        // Windows keeps a file that is open without delete sharing: the held
        // lock file can be neither removed nor replaced.
        EXPECT_TRUE(error) << "the held lock file went";
#else
        ASSERT_FALSE(error) << error.message();
#endif
        second.start();
        second.logIn(u"one");
        EXPECT_EQ(nextEvent(second, HeadlessDesktop::EventKind::Message), u"Программа уже запущена из этой папки");
        EXPECT_TRUE(second.form().locked());
        EXPECT_TRUE(second.desktop().events().empty());
        second.close();
    }

    first.form().saveList();
    EXPECT_TRUE(first.desktop().events().empty());
    EXPECT_TRUE(fs::exists(data / "Vevuzo rovi KZ.ini"));
    first.close();
    second.start();
    second.logIn(u"one");
    EXPECT_FALSE(second.form().locked());
    EXPECT_EQ(second.form().entryList.lines(),
              std::vector<std::u16string>{folder.u16(u"photos") + list::TagFolderShown});
}

// A folder where the lock file should be: no lock can be taken, and going on
// without one would let a second program in. The login ends with the error
// report naming the lock file, and nothing is written.
TEST_F(TwoProgramsTest, AFolderInTheLockFilesPlaceEndsTheLoginWithTheErrorReport) {
    fs::create_directories(data / "Lock KZ.ini");
    first.start();
    first.logIn(u"one");
    const std::u16string error = nextEvent(first, HeadlessDesktop::EventKind::Error);
    EXPECT_NE(error.find(u"Lock KZ.ini"), std::u16string::npos) << sys::utf16ToUtf8(error);
    EXPECT_TRUE(first.form().locked());
    EXPECT_FALSE(fs::exists(data / "Password KZ.ini"));
    EXPECT_TRUE(first.desktop().events().empty());
}

}  // namespace
