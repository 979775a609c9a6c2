#include "sys/posix/posix_file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "fake_posix_calls.h"
#include "sys/posix/errno_text.h"
#include "sys/posix/unique_fd.h"
#include "sys/system_error.h"
#include "sys/unicode.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class PosixFileSystemTest : public testing::Test {
protected:
    // The UTF-16 path of a name inside the test's folder.
    std::u16string at(const std::string& relativeUtf8) const { return sys::utf8ToUtf16(native(relativeUtf8)); }
    std::string native(const std::string& relativeUtf8) const { return (folder.path() / relativeUtf8).string(); }

    void makeFile(const std::string& name, const std::string& content = "x") const {
        std::ofstream(native(name), std::ios::binary) << content;
    }
    void makeFolder(const std::string& name) const { fs::create_directory(native(name)); }

    std::string contentOf(const std::string& name) const {
        std::ifstream in(native(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::set<std::string> namesIn(const std::string& name = "") const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path() / name))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The report text of the error thrown by the call, or "<no error>".
    template <typename Call>
    static std::string errorOf(Call call) {
        // Only the expected exception type is turned into text. Any other type passes through and
        // fails the test under the framework's own report.
        try {
            call();
        } catch (const sys::SystemError& error) {
            return error.what();
        }
        return "<no error>";
    }

    // Declared before the file system object, so it is destroyed after it.
    support::TempFolder folder;
    sys::posix::PosixFileSystem files;
};

TEST_F(PosixFileSystemTest, PlainItemsAndMissingPaths) {
    makeFolder("folder");
    makeFile("file.txt");
    // Nothing has been stored on these items, so the answers are the defaults: 0x10 for a folder
    // and 0x20 for a file.
    EXPECT_EQ(files.attributes(at("folder")), 0x10u);
    EXPECT_EQ(files.attributes(at("file.txt")), 0x20u);
    EXPECT_EQ(files.attributes(at("missing")), sys::kInvalidAttributes);
    EXPECT_EQ(files.attributes(at("file.txt/inside")), sys::kInvalidAttributes);
    // A C call would stop at the NUL and find the existing folder. The path must be refused before
    // that, or a question about one name would be answered for another.
    EXPECT_EQ(files.attributes(std::u16string(at("folder") + u'\0' + u"x")), sys::kInvalidAttributes);
}

// Only a name that is not there is "not found": a refused, looping or
// over-long path leaves it open whether the item exists.
TEST_F(PosixFileSystemTest, StatusTellsNotFoundFromCannotTell) {
    makeFolder("folder");
    makeFile("file");
    // The two links point at each other, so resolving either one ends in ELOOP. The first can be
    // made before its target exists, because creating a link does not look at the target.
    fs::create_symlink(native("loop b"), native("loop a"));
    fs::create_symlink(native("loop a"), native("loop b"));
    struct Case {
        std::u16string path;
        sys::Presence presence;
        std::string reason;
    };
    // The 300-letter name goes beyond the 255 bytes that Linux file systems usually allow for one
    // name. The reason is filled in only for CannotTell; an item that is plainly absent has none.
    const Case cases[] = {
        {at("folder"), sys::Presence::Present, ""},
        {at("file"), sys::Presence::Present, ""},
        {at("missing"), sys::Presence::NotFound, ""},
        {at("missing/below"), sys::Presence::NotFound, ""},
        {at("file/below"), sys::Presence::NotFound, ""},  // ENOTDIR
        {u"", sys::Presence::NotFound, ""},
        {at("loop a"), sys::Presence::CannotTell, "Слишком много уровней символьных ссылок."},
        {at(std::string(300, 'n')), sys::Presence::CannotTell, "Слишком длинное имя файла."},
    };
    for (const Case& c : cases) {
        const sys::ItemStatus item = files.status(c.path);
        EXPECT_EQ(item.presence, c.presence) << sys::utf16ToUtf8(c.path);
        EXPECT_EQ(item.reason, c.reason) << sys::utf16ToUtf8(c.path);
    }
    EXPECT_TRUE(files.status(at("folder")).isFolder());
    EXPECT_TRUE(files.status(at("file")).isFile());
    // The yes-or-no questions have no way to say "cannot tell", so both answer false for the
    // looping link. Code that must know the difference has to ask for the status.
    EXPECT_FALSE(files.directoryExists(at("loop a")));
    EXPECT_FALSE(files.fileExists(at("loop a")));
}

// A refused write says why, in the system's words.
TEST_F(PosixFileSystemTest, SetAttributesFailsWithTheReason) {
    // The outcome is false on failure and carries the reason as text, so a refused write is
    // reported without an exception.
    const sys::Outcome missing = files.setAttributes(at("missing"), 0x06);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.reason, "Нет такого файла или папки.");
    EXPECT_FALSE(fs::exists(native("missing")));
    // Linux keeps user attributes on regular files and folders only.
    ASSERT_EQ(::mkfifo(native("pipe").c_str(), 0600), 0);
    // A pipe counts as a file here because it exists and is not a folder. Reading its content is a
    // stricter matter, tested further down.
    EXPECT_TRUE(files.fileExists(at("pipe")));
    const sys::Outcome pipe = files.setAttributes(at("pipe"), 0x06);
    EXPECT_FALSE(pipe);
    EXPECT_EQ(pipe.reason, "Операция не позволена.");
    // The refused write leaves no word behind, so the default for a non-folder is still the
    // answer.
    EXPECT_EQ(files.attributes(at("pipe")), 0x20u);
}

TEST_F(PosixFileSystemTest, FolderOrFile) {
    makeFolder("folder");
    makeFolder("hidden folder");
    makeFolder("Папка с файлами");
    makeFile("file");
    makeFile("hidden file");
    makeFile("Файл.txt");
    // The hidden items are in the table to show that a stored word has no influence on whether
    // something is a folder or a file.
    ASSERT_TRUE(files.setAttributes(at("hidden folder"), 0x06));
    ASSERT_TRUE(files.setAttributes(at("hidden file"), 0x06));
    fs::create_directory_symlink(native("folder"), native("link to folder"));
    fs::create_symlink(native("file"), native("link to file"));
    // The target is never created. Links are followed, so this one is neither a folder nor a file,
    // although the link itself exists.
    fs::create_symlink(native("gone"), native("dangling link"));

    struct Case {
        std::u16string path;
        bool folder;
        bool file;
    };
    const Case cases[] = {
        {at("folder"), true, false},
        {at("hidden folder"), true, false},
        {at("Папка с файлами"), true, false},
        {at("file"), false, true},
        {at("hidden file"), false, true},
        {at("Файл.txt"), false, true},
        {at("link to folder"), true, false},
        {at("link to file"), false, true},
        {at("dangling link"), false, false},
        {at("missing"), false, false},
        {at("file/below"), false, false},
        {at("folder/"), true, false},
        {std::u16string(at("file") + u'\0' + u"tail"), false, false},
        {u"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files.directoryExists(c.path), c.folder) << sys::utf16ToUtf8(c.path);
        EXPECT_EQ(files.fileExists(c.path), c.file) << sys::utf16ToUtf8(c.path);
    }
}

TEST_F(PosixFileSystemTest, CreateDirectory) {
    files.createDirectory(at("Vevuzo rovi"));
    EXPECT_TRUE(fs::is_directory(native("Vevuzo rovi")));
    files.createDirectory(at("Новая папка"));
    EXPECT_TRUE(fs::is_directory(native("Новая папка")));  // the UTF-8 name on disk
}

TEST_F(PosixFileSystemTest, CreateDirectoryFailureNamesThePathAndTheReason) {
    makeFile("file");
    makeFolder("exists");
    struct Case {
        std::string name;
        std::string reason;
    };
    // The first two rows differ in how the parent fails: it is missing, or it is a file. The last
    // reason is a fragment of a sentence, which is why the reason is searched for and not compared
    // whole.
    const Case cases[] = {
        {"no parent/Vevuzo rovi", "Нет такого файла или папки."},
        {"file/Vevuzo rovi", "Часть пути не является папкой."},
        {"exists", "уже существует"},
    };
    for (const Case& c : cases) {
        const std::string text = errorOf([&] { files.createDirectory(at(c.name)); });
        // A result of 0 from rfind with position 0 means that the text starts with this line, so
        // the path must be named before the reason.
        EXPECT_EQ(text.rfind("Не удалось создать папку \"" + native(c.name) + "\".\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

TEST_F(PosixFileSystemTest, DeleteFile) {
    makeFile("file");
    EXPECT_TRUE(files.deleteFile(at("file")));
    EXPECT_FALSE(fs::exists(native("file")));
    EXPECT_EQ(files.deleteFile(at("file")).reason, "Нет такого файла или папки.");
    makeFolder("folder");
    // Deleting must not fall back to removing a folder, even an empty one as here. The check below
    // confirms that it is still there.
    EXPECT_EQ(files.deleteFile(at("folder")).reason, "Это папка, а не файл.");
    EXPECT_TRUE(fs::is_directory(native("folder")));
}

TEST_F(PosixFileSystemTest, ReadFileReturnsEveryByte) {
    std::string content;
    // Since 7 and 256 have no common factor, the pattern runs through all 256 byte values before
    // it repeats.
    for (int i = 0; i < 200000; ++i) content.push_back(static_cast<char>(i * 7 % 256));  // NULs and more than one chunk
    makeFile("big", content);
    makeFile("empty", "");
    EXPECT_EQ(files.readFile(at("big"), content.size()), content);
    EXPECT_EQ(files.readFile(at("empty"), 0), "");
}

TEST_F(PosixFileSystemTest, ReadFileOverTheBoundReadsNothing) {
    makeFile("five", "12345");
    // The bound is inclusive: five bytes fit a bound of 5. With 4 the answer is nothing at all,
    // not the first four bytes, so a caller cannot mistake a part for the whole.
    EXPECT_EQ(files.readFile(at("five"), 5), "12345");
    EXPECT_EQ(files.readFile(at("five"), 4), std::nullopt);
    EXPECT_EQ(files.readFile(at("five"), 0), std::nullopt);
}

// Only a regular file is read: a FIFO with no writer would hang the open or
// the read forever, a device could be endless.
TEST_F(PosixFileSystemTest, ReadFileRefusesWhatIsNoRegularFile) {
    makeFolder("folder");
    ASSERT_EQ(::mkfifo(native("pipe").c_str(), 0600), 0);
    // Not followed: it may lead into anyone's file.
    makeFile("elsewhere");
    fs::create_symlink(native("elsewhere"), native("link"));
    struct Case {
        std::u16string path;
        std::string error;
    };
    const Case cases[] = {
        {at("missing.ini"), "Не удалось открыть файл \"" + native("missing.ini") + "\".\nНет такого файла или папки."},
        {at("folder"), "Не удалось открыть файл \"" + native("folder") + "\".\nЭто папка, а не файл."},
        {at("pipe"), "Не удалось открыть файл \"" + native("pipe") + "\".\nЭто не обычный файл."},
        {u"/dev/zero", "Не удалось открыть файл \"/dev/zero\".\nЭто не обычный файл."},
        {at("link"), "Не удалось открыть файл \"" + native("link") + "\".\nЭто ссылка, а не обычный файл."},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf([&] { files.readFile(c.path, 4096); }), c.error);
}

TEST_F(PosixFileSystemTest, ReplaceFileCreatesAndReplacesWhole) {
    makeFolder("Vevuzo rovi");
    const std::string target = "Vevuzo rovi/Vevuzo rovi KZ.ini";
    // The length 13 counts the five letters, the NUL and the seven letters after it. Without it
    // the content would end at "first" and the NUL would go untested.
    files.replaceFile(at(target), std::string("first\0version", 13));
    EXPECT_EQ(contentOf(target), std::string("first\0version", 13));
    files.replaceFile(at(target), "2nd");
    EXPECT_EQ(contentOf(target), "2nd");  // nothing of the longer old content is left
    files.replaceFile(at(target), "");
    EXPECT_EQ(contentOf(target), "");
    EXPECT_EQ(namesIn("Vevuzo rovi"), std::set<std::string>{"Vevuzo rovi KZ.ini"});
    // The file must be readable and writable by its owner alone, mode 0600, after being replaced
    // several times.
    EXPECT_EQ(fs::status(native(target)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A replace that was killed before its rename leaves its temporary file. The
// next replace in the same folder clears away every such file, whichever
// file it was to replace, and nothing that merely looks like one.
TEST_F(PosixFileSystemTest, ReplaceFileRemovesTemporariesThatKilledReplacesLeftInItsFolder) {
    enum Kind { File, Folder, Link };
    struct Case {
        const char* name;
        Kind kind;
        bool removed;
    };
    // A name marked for removal has a leading dot, the name of some file, the marker and exactly
    // six letters or digits. The near misses each break one part of that, such as five or seven
    // characters, a dash among them, or no leading dot. The last two rows have fitting names, as
    // "Folder" and "Linked" are six letters long, but are kept because they are no regular files.
    const Case cases[] = {
        {".Vevuzo rovi KZ.ini.deduvuvu-q1W2e3", File, true},
        {".Password KZ.ini.deduvuvu-ZZZZZZ", File, true},  // another file's, in the same folder
        {"..hidden.deduvuvu-0a1B2c", File, true},
        {".Vevuzo rovi KZ.ini.q1W2e3", File, true},  // an earlier version's, of the file replaced
        {".hidden.4242.17", File, true},             // an earlier version's `.hidden` list
        {".Password KZ.ini.Ab3xYz", File, false},    // an earlier version's, of another file
        {".Vevuzo rovi KZ.ini.deduvuvu-q1W2e", File, false},
        {".Vevuzo rovi KZ.ini.deduvuvu-q1W2e3x", File, false},
        {".Vevuzo rovi KZ.ini.deduvuvu-q1-2e3", File, false},
        {"Vevuzo rovi KZ.ini.deduvuvu-q1W2e3", File, false},
        {"..deduvuvu-q1W2e3", File, false},
        {".Vevuzo rovi KZ.ini.tmp", File, false},
        {".hidden.4242", File, false},
        {".hidden.42a.17", File, false},
        {".hidden.4242.", File, false},
        {".notes.deduvuvu-Folder", Folder, false},
        {".notes.deduvuvu-Linked", Link, false},
    };
    makeFolder("Vevuzo rovi");
    makeFile("elsewhere", "kept");
    for (const Case& c : cases) {
        const std::string path = "Vevuzo rovi/" + std::string(c.name);
        if (c.kind == File) makeFile(path, "left");
        if (c.kind == Folder) makeFolder(path);
        if (c.kind == Link) fs::create_symlink(native("elsewhere"), native(path));
    }

    files.replaceFile(at("Vevuzo rovi/Vevuzo rovi KZ.ini"), "whole");

    // The rows that must survive, together with the new file, form the whole expected content, so
    // both a missed leftover and a wrongly deleted item fail the comparison.
    std::set<std::string> expected = {"Vevuzo rovi KZ.ini"};
    for (const Case& c : cases)
        if (!c.removed) expected.insert(c.name);
    EXPECT_EQ(namesIn("Vevuzo rovi"), expected);
    EXPECT_EQ(contentOf("Vevuzo rovi/Vevuzo rovi KZ.ini"), "whole");
    // The link led here, so this also shows that the cleanup did not reach through it.
    EXPECT_EQ(contentOf("elsewhere"), "kept");
}

// A temporary file whose maker is alive and writing (it holds the file's
// lock) is no leftover: another replace in the folder leaves it alone.
TEST_F(PosixFileSystemTest, ReplaceFileLeavesATemporaryThatIsStillBeingWritten) {
    const std::string writing = ".Password KZ.ini.deduvuvu-Wr1t3s";
    makeFile(writing, "half");
    // The descriptor has to stay open during the replace, because closing it would drop the lock
    // and turn the file into a leftover. Its name fits the cleanup pattern, so the lock is what
    // protects it.
    const sys::posix::UniqueFd held(::open(native(writing).c_str(), O_RDONLY | O_CLOEXEC));
    // LOCK_NB makes a conflict fail at once instead of hanging the test.
    ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);

    files.replaceFile(at("Vevuzo rovi KZ.ini"), "whole");

    EXPECT_EQ(namesIn(), (std::set<std::string>{writing, "Vevuzo rovi KZ.ini"}));
}

TEST_F(PosixFileSystemTest, ReplaceFileWithACyrillicName) {
    files.replaceFile(at("Пароль.ini"), "секрет");
    EXPECT_EQ(contentOf("Пароль.ini"), "секрет");
}

TEST_F(PosixFileSystemTest, ReplaceFileFailuresNameTheTargetAndLeaveNothingBehind) {
    // Without a parent folder the temporary file cannot be made, so the message speaks of
    // creating. The message names the target, since the temporary's name would mean nothing to the
    // user.
    const std::string noFolder = errorOf([&] { files.replaceFile(at("missing/Password KZ.ini"), "x"); });
    EXPECT_EQ(noFolder,
              "Не удалось создать файл \"" + native("missing/Password KZ.ini") + "\".\nНет такого файла или папки.");

    // A folder in the target's place: the data is written, the rename refuses.
    makeFolder("Password KZ.ini");
    makeFile("Password KZ.ini/inside", "kept");
    const std::string overFolder = errorOf([&] { files.replaceFile(at("Password KZ.ini"), "x"); });
    // Only the first line is compared here. It says "write" and not "create", because the failure
    // comes at the later rename step.
    EXPECT_EQ(overFolder.rfind("Не удалось записать файл \"" + native("Password KZ.ini") + "\".\n", 0), 0u)
        << overFolder;
    EXPECT_EQ(contentOf("Password KZ.ini/inside"), "kept");
    // The temporary file had already been made when the rename failed, so its absence shows that
    // the failure path removes it.
    EXPECT_EQ(namesIn(), std::set<std::string>{"Password KZ.ini"});
}

// A full disk, made real: a file size limit makes the second write of the data
// move nothing. Runs in a child process so that the limit stays there.
TEST_F(PosixFileSystemTest, ShortWriteKeepsTheOldFileAndReportsTheTarget) {
    const std::string target = "Vevuzo rovi KZ.ini";
    const std::string old = "old list, kept whole";
    makeFile(target, old);

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child must leave through _exit on every path. Returning would run the fixture's cleanup
    // and the remaining tests a second time in the child.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Of the 10000 bytes the first write can place 4096, and the next one fails with EFBIG.
        // That works only with SIGXFSZ ignored, as its default action would end the process before
        // any error is returned.
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        // This code remains if the replace returns normally, so a write that was cut short without
        // an error is told apart from a wrong message.
        int code = 11;
        try {
            files.replaceFile(at(target), std::string(10000, 'n'));
        } catch (const sys::SystemError& error) {
            const std::string expected = "Не удалось записать файл \"" + native(target) + "\".\nФайл слишком велик.";
            code = error.what() == expected ? 0 : 12;
        } catch (...) {
            code = 13;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit, so an end by signal is ruled out
    // first.
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by a signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: no error, 12: wrong text, 13: wrong exception";
    EXPECT_EQ(contentOf(target), old);
    // The partly written temporary must be gone as well, and only the old file remains.
    EXPECT_EQ(namesIn(), std::set<std::string>{target});
}

// Restores the working directory that a test changes.
class WorkingDirectoryGuard {
public:
    // Remembers the folder at construction, so it has to be created before the test changes
    // directory.
    WorkingDirectoryGuard() : saved_(fs::current_path()) {}
    WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
    WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;
    ~WorkingDirectoryGuard() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

TEST_F(PosixFileSystemTest, CurrentDirectory) {
    // As a local object it is destroyed before the fixture, so the process has left the temporary
    // folder by the time the fixture cleans up.
    const WorkingDirectoryGuard guard;
    // Deeper than the first buffer of 256 bytes, with Cyrillic names.
    std::string deep;
    // Each level takes 38 bytes of UTF-8 plus its number, so twelve levels with their slashes come
    // to 481 bytes. That is beyond 256 even before the temporary folder's own path is added.
    for (int i = 0; i < 12; ++i)
        deep += (deep.empty() ? "" : "/") + std::string("Уровень вложенности ") + std::to_string(i);
    fs::create_directories(native(deep));
    fs::current_path(native(deep));
    EXPECT_EQ(files.currentDirectory(), at(deep));

    fs::current_path("/");
    EXPECT_EQ(files.currentDirectory(), u"/");
}

TEST_F(PosixFileSystemTest, ReplaceFileOfANameWithoutFolder) {
    const WorkingDirectoryGuard guard;
    fs::current_path(folder.path());
    // The name has no slash from which a folder could be taken, so the temporary file and the
    // rename must both work in the current directory.
    files.replaceFile(u"Password KZ.ini", "in the current folder");
    EXPECT_EQ(contentOf("Password KZ.ini"), "in the current folder");
    EXPECT_EQ(namesIn(), std::set<std::string>{"Password KZ.ini"});
}

// flock belongs to the open file description: a second open of the same
// file, in this very process, is another program as far as the lock goes.
TEST_F(PosixFileSystemTest, LockFileConflictsPerOpenAndIsLetGoWithItsObject) {
    makeFolder("Vevuzo rovi");
    const std::u16string path = at("Vevuzo rovi/Lock KZ.ini");
    sys::LockAttempt first = files.lockFile(path);
    ASSERT_TRUE(first.lock) << first.reason;
    EXPECT_TRUE(fs::is_regular_file(native("Vevuzo rovi/Lock KZ.ini")));

    sys::posix::PosixFileSystem another;
    // The attempt returns at once instead of waiting. The flag tells a lock held by someone else
    // from a file that could not be opened, and the caller needs that difference to choose a
    // message.
    const sys::LockAttempt second = another.lockFile(path);
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.heldElsewhere);

    // Destroying the lock object is what releases the lock. No separate unlock call exists in this
    // exchange, so whoever holds the lock must keep the object.
    first.lock.reset();
    const sys::LockAttempt third = another.lockFile(path);
    EXPECT_TRUE(third.lock);
    EXPECT_FALSE(third.heldElsewhere);
}

TEST_F(PosixFileSystemTest, LockFileWhereNoFileCanBeMadeSaysWhy) {
    const sys::LockAttempt attempt = files.lockFile(at("missing folder/Lock KZ.ini"));
    EXPECT_FALSE(attempt.lock);
    EXPECT_FALSE(attempt.heldElsewhere);
    EXPECT_FALSE(attempt.noLocks);
    EXPECT_EQ(attempt.reason, "Нет такого файла или папки.");

    makeFolder("Vevuzo rovi");
    makeFolder("Vevuzo rovi/Lock KZ.ini");
    const sys::LockAttempt onAFolder = files.lockFile(at("Vevuzo rovi/Lock KZ.ini"));
    EXPECT_FALSE(onAFolder.lock);
    EXPECT_FALSE(onAFolder.heldElsewhere);
    EXPECT_FALSE(onAFolder.noLocks);
    EXPECT_EQ(onAFolder.reason, "Это папка, а не файл.");
}

// The lock file deleted, or another put in its place, while it is held: the
// folder's own lock still keeps a second holder out, and the first one's
// lock still holds, as the path still names its folder.
TEST_F(PosixFileSystemTest, ALockFileDeletedOrReplacedWhileHeldStillKeepsOthersOut) {
    makeFolder("Vevuzo rovi");
    const std::u16string path = at("Vevuzo rovi/Lock KZ.ini");
    sys::LockAttempt first = files.lockFile(path);
    ASSERT_TRUE(first.lock) << first.reason;
    sys::posix::PosixFileSystem another;
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        ASSERT_TRUE(fs::remove(native("Vevuzo rovi/Lock KZ.ini")));
        if (replaced) std::ofstream(native("Vevuzo rovi/Lock KZ.ini")) << "x";
        const sys::LockAttempt second = another.lockFile(path);
        EXPECT_FALSE(second.lock);
        EXPECT_TRUE(second.heldElsewhere);
        EXPECT_TRUE(first.lock->stillHeld());
    }
    first.lock.reset();
    EXPECT_TRUE(another.lockFile(path).lock);
}

// The data folder moved away and a new one made in its place: the lock no
// longer guards what the path names, and its holder must not write there.
TEST_F(PosixFileSystemTest, ALockWhoseFolderWasReplacedIsNoLongerHeld) {
    makeFolder("Vevuzo rovi");
    sys::LockAttempt first = files.lockFile(at("Vevuzo rovi/Lock KZ.ini"));
    ASSERT_TRUE(first.lock) << first.reason;
    fs::rename(native("Vevuzo rovi"), native("moved"));
    makeFolder("Vevuzo rovi");
    EXPECT_EQ(first.lock->stillHeld().state, sys::LockCheck::State::Replaced);
}

// The data folder gone from its path (its disk pulled out, moved away): the
// lock's holder learns that the folder is lost, with the system's reason,
// not that another program took the lock.
TEST_F(PosixFileSystemTest, ALockWhoseFolderIsGoneTellsTheFolderLost) {
    makeFolder("Vevuzo rovi");
    sys::LockAttempt first = files.lockFile(at("Vevuzo rovi/Lock KZ.ini"));
    ASSERT_TRUE(first.lock) << first.reason;
    fs::rename(native("Vevuzo rovi"), native("moved"));
    const sys::LockCheck check = first.lock->stillHeld();
    EXPECT_EQ(check.state, sys::LockCheck::State::FolderLost);
    EXPECT_EQ(check.reason, sys::posix::errnoText(ENOENT));
    fs::rename(native("moved"), native("Vevuzo rovi"));
    EXPECT_TRUE(first.lock->stillHeld());
}

// Held, the data folder is reached through what was opened: a folder put at
// its path by someone who can write the folder above gets nothing written
// into it, and gives nothing to read.
TEST_F(PosixFileSystemTest, AHeldFolderIsReachedThroughWhatWasOpenedWhateverItsPathNamesNow) {
    makeFolder("Vevuzo rovi");
    makeFile("Vevuzo rovi/lock");
    const std::unique_ptr<sys::OwnFolder> held = files.openOwnFolder(at("Vevuzo rovi"));
    fs::rename(native("Vevuzo rovi"), native("moved"));
    makeFolder("Vevuzo rovi");
    makeFile("Vevuzo rovi/list", "planted");
    makeFile("Vevuzo rovi/lock");

    files.replaceFile(at("Vevuzo rovi/password"), "hash");
    EXPECT_EQ(contentOf("moved/password"), "hash");
    EXPECT_THROW(files.readFile(at("Vevuzo rovi/list"), 100), sys::SystemError);
    EXPECT_TRUE(files.deleteFile(at("Vevuzo rovi/password")));
    EXPECT_FALSE(fs::exists(native("moved/password")));
    sys::LockAttempt attempt = files.lockFile(at("Vevuzo rovi/lock"));
    ASSERT_TRUE(attempt.lock);
    const sys::posix::UniqueFd moved(::open(native("moved/lock").c_str(), O_RDWR | O_CLOEXEC));
    EXPECT_NE(::flock(moved.get(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(namesIn("Vevuzo rovi"), (std::set<std::string>{"list", "lock"}));
}

// The lock goes with the process, however it ends.
TEST_F(PosixFileSystemTest, LockFileIsLetGoWhenTheHolderDies) {
    const std::u16string path = at("Lock KZ.ini");
    // The pipe lets the child say when it has the lock. Without it the parent could ask too early
    // and find the file free.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The lock object stays in scope while the child pauses, so the lock is held until the
        // process is killed.
        const sys::LockAttempt held = files.lockFile(path);
        const char answer = held.lock ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    // Blocks until the child has answered, which puts the lock attempt below after the child's
    // own.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(answer, 'y');
    EXPECT_TRUE(files.lockFile(path).heldElsewhere);
    ::kill(child, SIGKILL);
    int status = 0;
    // SIGKILL takes effect at some later moment. Waiting for the child makes sure its descriptors
    // are closed, and the lock gone with them, before the next attempt. No destructor runs in the
    // killed child, so the release is the kernel's work.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(files.lockFile(path).lock);
}

TEST_F(PosixFileSystemTest, ExecutablePathNamesThisProgram) {
    const std::u16string path = files.executablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), u'/');
    EXPECT_TRUE(files.fileExists(path));
    // This is the name of the test program's own binary, so renaming the build target means
    // changing this line too.
    EXPECT_EQ(fs::path(sys::utf16ToUtf8(path)).filename(), "posix_file_system_test");
}

// The data folder is nobody else's to read: made so, and put right when an
// earlier version or a copy left it open.
TEST_F(PosixFileSystemTest, DataFoldersAreMadeTheUsersAlone) {
    const mode_t oldMask = ::umask(0);
    files.createDirectory(at("made"));
    ::umask(oldMask);
    EXPECT_EQ(fs::status(native("made")).permissions(), fs::perms::owner_all);

    makeFolder("open");
    fs::permissions(native("open"), fs::perms::all);
    EXPECT_NE(files.openOwnFolder(at("open")), nullptr);
    EXPECT_EQ(fs::status(native("open")).permissions(), fs::perms::owner_all);

    // A link of the user's own to a folder of theirs is theirs to use.
    makeFolder("elsewhere");
    fs::permissions(native("elsewhere"), fs::perms::all);
    fs::create_directory_symlink(native("elsewhere"), native("own link"));
    EXPECT_NE(files.openOwnFolder(at("own link")), nullptr);
    EXPECT_EQ(fs::status(native("elsewhere")).permissions(), fs::perms::owner_all);
}

// What someone else made, or made point elsewhere, is refused with the
// reason, and left as it was.
TEST_F(PosixFileSystemTest, AFolderOrLinkOfAnotherUsersIsNoDataFolder) {
    constexpr uid_t kOther = 61002;
    makeFolder("users");
    makeFolder("others");
    fs::permissions(native("others"), fs::perms::all);
    fs::create_directory_symlink(native("users"), native("other's link to the user's"));
    fs::create_directory_symlink(native("others"), native("user's link to another's"));
    makeFile("file");
    if (::chown(native("others").c_str(), kOther, kOther) != 0 ||
        ::lchown(native("other's link to the user's").c_str(), kOther, kOther) != 0)
        GTEST_SKIP() << "giving an item to another user needs root";

    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"others", "Папка принадлежит другому пользователю."},
        {"other's link to the user's", "Это ссылка другого пользователя."},
        {"user's link to another's", "Папка принадлежит другому пользователю."},
        {"file", "Это не папка."},
        {"missing", "Нет такого файла или папки."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { files.openOwnFolder(at(c.name)); }),
                  "Не удалось открыть папку \"" + native(c.name) + "\".\n" + c.reason)
            << c.name;
    }
    EXPECT_EQ(fs::status(native("others")).permissions(), fs::perms::all);
}

// FAT and exFAT keep no owners: whoever mounted the stick owns everything on it.
TEST_F(PosixFileSystemTest, OnAVolumeWithoutOwnersAnyFolderIsTheUsers) {
    support::FakePosixCalls calls;
    calls.fileSystemTypeAnswer = 0x4d44;
    sys::posix::PosixFileSystem fat(calls);
    makeFolder("stick");
    if (::chown(native("stick").c_str(), 61002, 61002) != 0)
        GTEST_SKIP() << "giving an item to another user needs root";
    EXPECT_NE(fat.openOwnFolder(at("stick")), nullptr);
}

}  // namespace
