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

    first.kill();
    second.window().keyDown(ui::vk::kReturn);
    EXPECT_TRUE(second.desktop().events().empty());
    EXPECT_FALSE(second.form().locked());  // no password file since the change: "two" is the new one
}

}  // namespace
