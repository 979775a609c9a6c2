// The program run by one user, in folders that another user can write: what
// he plants or swaps there gives him none of the user's rights or data, and
// leads the program to no item of the user's that no line names. Each part
// runs in a process of its own with that user's ids, as on a shared machine.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "list/entry_line.h"
#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "support/local_users.h"
#include "support/temp_folder.h"
#include "sys/system_ports.h"
#include "sys/unicode.h"
#include "ui/headless/headless_desktop.h"
#include "ui/keys.h"

namespace {

namespace fs = std::filesystem;
using support::kAnotherUser;
using support::kTheUser;
using support::runAs;

// Answers of a part run as a user: what went wrong, as an exit code.
enum PartResult : int { kDone = 0, kStillLocked, kUnlocked, kNoErrorReport, kWrongErrorReport, kPlantFailed };

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool hasWord(const fs::path& path) {
    char value[64];
    return ::lgetxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value) >= 0;
}

class OtherUsersTest : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = support::whyUsersCannotBeSwitched(); !why.empty()) GTEST_SKIP() << why;
        // Both users may pass through; the user's home is theirs alone.
        fs::permissions(root.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        for (const fs::path& folder : {home, home / "Documents", home / "Pictures", home / "work"}) {
            fs::create_directory(folder);
            ASSERT_TRUE(support::giveTo(kTheUser, folder.string()));
        }
        fs::create_directory(shared);
    }

    // A folder anyone may write: with the sticky bit (as /tmp), or without
    // (a group's project folder).
    void openShared(bool sticky) const {
        fs::permissions(shared, fs::perms::all | (sticky ? fs::perms::sticky_bit : fs::perms::none));
    }

    // The program as the user, started in the folder: the part's own steps
    // on it, then it closes as the user closes it.
    static int asTheProgram(const fs::path& workDir, const std::function<int(support::HeadlessProgram&)>& steps) {
        return runAs(kTheUser, [&] {
            support::FileSystemAt files{support::u16Path(workDir)};
            sys::SystemCrypto crypto;
            support::HeadlessProgram program{files, crypto};
            program.start();
            const int result = steps(program);
            program.close();
            return result;
        });
    }

    // A login that must end with the error report naming the reason, the
    // window still locked.
    static int loginRefused(support::HeadlessProgram& program, const std::string& reason) {
        program.logIn(u"secret");
        if (!program.form().locked()) return kUnlocked;
        auto& events = program.desktop().events();
        if (events.empty() || events.front().kind != ui::headless::HeadlessDesktop::EventKind::Error)
            return kNoErrorReport;
        if (sys::utf16ToUtf8(events.front().text).find(reason) == std::string::npos) return kWrongErrorReport;
        events.pop_front();
        return kDone;
    }

    support::TempFolder root;
    fs::path home = root.path() / "home";
    fs::path shared = root.path() / "shared";
};

// A `.hidden` that the other user planted as a set-user-ID copy of a
// program: the user's upkeep of that list must not leave a program of the
// user's that runs with the user's rights.
TEST_F(OtherUsersTest, APlantedSetIdDesktopListBecomesNoProgramOfTheUsers) {
    openShared(false);
    ASSERT_EQ(runAs(kAnotherUser,
                    [&] {
                        fs::copy_file("/bin/true", shared / ".hidden");
                        return ::chmod((shared / ".hidden").c_str(), 04755) == 0 ? kDone : kPlantFailed;
                    }),
              kDone);
    ASSERT_EQ(runAs(kTheUser,
                    [&] {
                        fs::create_directory(shared / "item");
                        sys::SystemFileSystem files;
                        return files.setAttributes(support::u16Path(shared / "item"), 0x06) ? kDone : kStillLocked;
                    }),
              kDone);

    struct stat list {};
    ASSERT_EQ(::lstat((shared / ".hidden").c_str(), &list), 0);
    EXPECT_EQ(list.st_mode & (S_ISUID | S_ISGID | S_ISVTX | 0111), 0u) << std::oct << list.st_mode;
    EXPECT_EQ(list.st_mode & 0777 & ~0644, 0u) << "more than the old file's read and write bits";
    EXPECT_TRUE(contentOf(shared / ".hidden").ends_with("item\n"));
}

// In a folder everyone may write, the other user made the data folder before
// the user first started the program there.
TEST_F(OtherUsersTest, ADataFolderAnotherUserMadeIsRefused) {
    openShared(true);
    const fs::path data = shared / "Vevuzo rovi";
    ASSERT_EQ(runAs(kAnotherUser,
                    [&] {
                        fs::create_directory(data);
                        fs::permissions(data, fs::perms::all);
                        return kDone;
                    }),
              kDone);

    EXPECT_EQ(asTheProgram(shared,
                           [](support::HeadlessProgram& program) {
                               return loginRefused(program, "Папка принадлежит другому пользователю.");
                           }),
              kDone);
    EXPECT_TRUE(fs::is_empty(data)) << "nothing of the user's in his folder";
}

// ... or made it a link to a folder of the user's, which would get the
// password file, the list and the hidden word.
TEST_F(OtherUsersTest, ADataFolderThatIsAnotherUsersLinkIsNotFollowed) {
    openShared(true);
    ASSERT_EQ(runAs(kAnotherUser,
                    [&] {
                        fs::create_directory_symlink(home / "Documents", shared / "Vevuzo rovi");
                        return kDone;
                    }),
              kDone);

    EXPECT_EQ(asTheProgram(shared,
                           [](support::HeadlessProgram& program) {
                               return loginRefused(program, "Это ссылка другого пользователя.");
                           }),
              kDone);
    EXPECT_TRUE(fs::is_empty(home / "Documents"));
    EXPECT_FALSE(hasWord(home / "Documents"));
}

// The user hid a folder of a shared project and saved; the other user then
// put a link to the user's pictures in its place. The next login must not
// hide the pictures, which no line would name once the link goes.
TEST_F(OtherUsersTest, AListedFolderSwappedForAnotherUsersLinkIsLeftAlone) {
    openShared(false);
    const fs::path project = shared / "project";
    const std::u16string projectLine = list::buildEntryLine(support::u16Path(project), list::EntryKind::Folder, true);
    ASSERT_EQ(asTheProgram(home / "work",
                           [&](support::HeadlessProgram& program) {
                               fs::create_directory(project);
                               program.logIn(u"secret");
                               program.window().drop({support::u16Path(project)});
                               program.window().keyDown('X');
                               program.window().keyDown(ui::vk::kF5);
                               const bool hidden = program.form().entryList.count() == 1 &&
                                                   program.form().entryList.line(0) == projectLine;
                               return hidden ? kDone : kStillLocked;
                           }),
              kDone);
    ASSERT_EQ(runAs(kAnotherUser,
                    [&] {
                        fs::rename(project, shared / "moved away");
                        fs::create_directory_symlink(home / "Pictures", project);
                        return kDone;
                    }),
              kDone);

    EXPECT_EQ(asTheProgram(home / "work",
                           [&](support::HeadlessProgram& program) {
                               program.logIn(u"secret");
                               if (program.form().locked()) return kStillLocked;
                               // Kept as it is: its item cannot be told.
                               const bool kept = program.form().entryList.count() == 1 &&
                                                 program.form().entryList.line(0) == projectLine;
                               return kept ? kDone : kWrongErrorReport;
                           }),
              kDone);
    EXPECT_FALSE(hasWord(home / "Pictures"));
    EXPECT_FALSE(fs::exists(home / ".hidden"));
}

}  // namespace
