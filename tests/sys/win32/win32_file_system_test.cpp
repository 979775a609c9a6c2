#include "sys/win32/win32_file_system.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "sys/system_error.h"
#include "sys/unicode.h"
#include "sys/win32/long_path.h"
#include "sys/win32/wide.h"
#include "folder_listing.h"
#include "support/host.h"
#include "support/temp_folder.h"

namespace {

using support::TempFolder;
using sys::win32::Win32FileSystem;
using testing_win32::folderListing;

// Wine always reports ARCHIVE on a regular file (0x06 reads 0x26) where
// Windows gives back the word as written; files are compared without it.
constexpr sys::AttributeWord kWineArchive = FILE_ATTRIBUTE_ARCHIVE;

void writeRaw(const std::u16string& path, const std::string& bytes) {
    // An existing file is emptied first, so a test can put a known old content back under the same
    // path.
    HANDLE file = ::CreateFileW(sys::win32::systemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // A fatal assertion leaves this helper alone; the calling test goes on with the failure
    // recorded.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

// The file opened for reading as another program would, sharing only reads:
// a move over it fails while the handle is open.
HANDLE holdOpen(const std::u16string& path) {
    // A replacing move needs delete access to its target, and leaving out FILE_SHARE_DELETE denies
    // it. The caller owns the handle and has to close it before the temporary folder can be
    // cleared.
    return ::CreateFileW(sys::win32::systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// "(no error)" stands for a normal return, so a test can ask for success, for an exact message, or
// merely for some failure. Exceptions of other types pass through and fail the test.
std::string failureText(const std::function<void()>& action) {
    try {
        action();
    } catch (const sys::SystemError& error) {
        return error.what();
    }
    return "(no error)";
}

class Win32FileSystemTest : public ::testing::Test {
protected:
    TempFolder folder;
    Win32FileSystem files;
};

TEST_F(Win32FileSystemTest, FolderAndFileTestsTellTheKindsApart) {
    files.createDirectory(folder.u16(u"dir"));
    writeRaw(folder.u16(u"file"), "x");
    writeRaw(folder.u16(u"hidden"), "x");
    // Hidden and system flags must not make a file count as missing.
    ASSERT_TRUE(files.setAttributes(folder.u16(u"hidden"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));

    struct Case {
        std::u16string name;
        bool directory;
        bool file;
    };
    // The missing name is false for both questions, so neither answer can be had by negating the
    // other.
    for (const Case& c : {Case{u"dir", true, false}, Case{u"file", false, true}, Case{u"hidden", false, true},
                          Case{u"missing", false, false}}) {
        SCOPED_TRACE(sys::utf16ToUtf8(c.name));
        EXPECT_EQ(files.directoryExists(folder.u16(c.name)), c.directory);
        EXPECT_EQ(files.fileExists(folder.u16(c.name)), c.file);
    }
}

TEST_F(Win32FileSystemTest, AttributesAreWrittenAndReadAsWholeWords) {
    files.createDirectory(folder.u16(u"dir"));
    writeRaw(folder.u16(u"file"), "x");

    ASSERT_TRUE(files.setAttributes(folder.u16(u"dir"), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN));
    // 0x16 is DIRECTORY 0x10 plus SYSTEM 0x04 plus HIDDEN 0x02. The directory bit is reported
    // although the written word did not contain it.
    EXPECT_EQ(files.attributes(folder.u16(u"dir")), 0x16u);
    // Writing ARCHIVE alone has to clear the hidden and system bits: the word replaces the old one
    // and is not merged into it.
    ASSERT_TRUE(files.setAttributes(folder.u16(u"dir"), FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(files.attributes(folder.u16(u"dir")) & ~kWineArchive, 0x10u);

    ASSERT_TRUE(files.setAttributes(folder.u16(u"file"), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN));
    // With the archive bit masked out, 0x06 on Windows and 0x26 under Wine both compare as 0x06.
    EXPECT_EQ(files.attributes(folder.u16(u"file")) & ~kWineArchive, 0x06u);
    ASSERT_TRUE(files.setAttributes(folder.u16(u"file"), FILE_ATTRIBUTE_ARCHIVE));
    // No mask here, since ARCHIVE (0x20) is the very bit that was written.
    EXPECT_EQ(files.attributes(folder.u16(u"file")), 0x20u);
}

TEST_F(Win32FileSystemTest, MissingItemHasNoAttributes) {
    // Reading a missing item gives a marker value instead of an exception, so callers have to
    // compare with it before they test single bits.
    EXPECT_EQ(files.attributes(folder.u16(u"missing")), sys::kInvalidAttributes);
    const sys::Outcome write = files.setAttributes(folder.u16(u"missing"), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(write);
    EXPECT_EQ(write.reason, "Не удаётся найти указанный файл.");
}

TEST_F(Win32FileSystemTest, FolderThatCannotBeCreatedNamesPathAndReason) {
    // One call makes one level: a missing parent is an error and is not created on the way.
    const std::u16string path = folder.u16(u"no such parent\\Vevuzo rovi");
    EXPECT_EQ(failureText([&] { files.createDirectory(path); }),
              "Не удалось создать папку \"" + sys::utf16ToUtf8(path) + "\".\nНе удаётся найти указанный путь.");
}

TEST_F(Win32FileSystemTest, FolderOverAFileIsRefused) {
    // The name is taken by a file, so the existing item must not be mistaken for a folder that is
    // already there.
    writeRaw(folder.u16(u"taken"), "x");
    EXPECT_EQ(failureText([&] { files.createDirectory(folder.u16(u"taken")); }),
              "Не удалось создать папку \"" + sys::utf16ToUtf8(folder.u16(u"taken")) +
                  "\".\nФайл или папка с таким именем уже существует.");
}

TEST_F(Win32FileSystemTest, DeleteReportsWhetherAFileWentAndWhyNot) {
    writeRaw(folder.u16(u"file"), "x");
    EXPECT_TRUE(files.deleteFile(folder.u16(u"file")));
    EXPECT_FALSE(files.fileExists(folder.u16(u"file")));
    // Deleting a file that is already gone counts as a failure with a reason, not as a quiet
    // success.
    const sys::Outcome again = files.deleteFile(folder.u16(u"file"));
    EXPECT_FALSE(again);
    EXPECT_EQ(again.reason, "Не удаётся найти указанный файл.");
}

// Only the two "not there" codes say not found; anything else leaves it open.
TEST_F(Win32FileSystemTest, StatusTellsNotFoundFromCannotTell) {
    writeRaw(folder.u16(u"file"), "x");
    EXPECT_TRUE(files.status(folder.u16(u"file")).isFile());
    EXPECT_TRUE(files.status(folder.u16(u"missing")).isNotFound());
    // A missing last name gives ERROR_FILE_NOT_FOUND and a missing parent gives
    // ERROR_PATH_NOT_FOUND; both have to count as not found.
    EXPECT_TRUE(files.status(folder.u16(u"missing\\below")).isNotFound());
    // Windows allows no angle brackets in a file name, so the system rejects the name itself,
    // which says nothing about whether an item exists.
    const sys::ItemStatus invalid = files.status(folder.u16(u"a<b>c"));
    EXPECT_TRUE(invalid.isCannotTell());
    EXPECT_FALSE(invalid.reason.empty());
}

// The pass keeps the lines of one item in order by these two: every spelling
// of an item reads with the same fingerprint and, asked, the same identity;
// another item has an identity of its own.
TEST_F(Win32FileSystemTest, EverySpellingOfAnItemReadsOneFingerprintAndOneIdentity) {
    files.createDirectory(folder.u16(u"sub"));
    for (const bool asFolder : {true, false}) {
        SCOPED_TRACE(asFolder ? "a folder" : "a file");
        const std::u16string name = asFolder ? u"Folder with a long name" : u"File with a long name.txt";
        const std::u16string plain = folder.u16(name);
        if (asFolder)
            files.createDirectory(plain);
        else
            writeRaw(plain, "x");
        std::u16string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; });
        const std::optional<std::u16string> shortName = support::shortPathOf(plain);
        ASSERT_TRUE(shortName.has_value()) << "Windows and Wine give a long name a short one";

        const sys::ItemStatus read = files.status(plain);
        ASSERT_TRUE(read.isPresent());
        EXPECT_NE(read.fingerprint, 0u);
        const sys::ItemIdentity identity = files.identityOf(plain);
        ASSERT_TRUE(identity.known);
        for (const std::u16string& spelling : {folder.u16(upper), *shortName, folder.u16(u"sub\\..\\" + name)}) {
            SCOPED_TRACE(sys::utf16ToUtf8(spelling));
            const sys::ItemStatus again = files.status(spelling);
            EXPECT_EQ(again.word, read.word);
            EXPECT_EQ(again.fingerprint, read.fingerprint);
            EXPECT_EQ(files.identityOf(spelling), identity);
        }
        EXPECT_NE(files.identityOf(folder.u16(u"sub")), identity);
        EXPECT_FALSE(files.identityOf(folder.u16(u"missing")).known);
    }
}

TEST_F(Win32FileSystemTest, ReadFileGivesEveryByte) {
    std::string bytes(200000, '\0');
    // Because 7 is odd, the low byte of i * 7 takes all 256 values before it repeats (0, 7, 14,
    // ...). Null bytes, line ends and the old end-of-text mark 0x1A therefore occur, and a read
    // that stops at them or translates them would show.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    writeRaw(folder.u16(u"data"), bytes);
    EXPECT_EQ(files.readFile(folder.u16(u"data"), bytes.size()), bytes);
    writeRaw(folder.u16(u"empty"), "");
    // An empty file is a valid result, distinct from the nullopt that stands for a file over the
    // bound.
    EXPECT_EQ(files.readFile(folder.u16(u"empty"), 0), "");
}

TEST_F(Win32FileSystemTest, ReadFileOverTheBoundReadsNothing) {
    writeRaw(folder.u16(u"five"), "12345");
    // The bound is inclusive: five bytes fit a bound of 5, while a bound of 4 gives nullopt and
    // not the first four bytes.
    EXPECT_EQ(files.readFile(folder.u16(u"five"), 5), "12345");
    EXPECT_EQ(files.readFile(folder.u16(u"five"), 4), std::nullopt);
}

TEST_F(Win32FileSystemTest, MissingFileOrADeviceCannotBeOpened) {
    const std::u16string path = folder.u16(u"Password KZ.ini");
    // A file that cannot be opened throws, unlike one that is too large, so a caller can tell the
    // two apart.
    EXPECT_EQ(failureText([&] { files.readFile(path, 4096); }),
              "Не удалось открыть файл \"" + sys::utf16ToUtf8(path) + "\".\nНе удаётся найти указанный файл.");
    // A device is opened as one only where the path names it as a device; in
    // a folder, "NUL" is a file of that name like any other.
    const std::u16string device = u"\\\\.\\NUL";
    // Windows lets a program open the null device, so the refusal cannot rest on a failed open;
    // its reason says that this is not a regular file.
    EXPECT_EQ(failureText([&] { files.readFile(device, 4096); }),
              "Не удалось открыть файл \"" + sys::utf16ToUtf8(device) + "\".\nЭто не обычный файл.");
    const std::u16string fileNamedNul = folder.u16(u"NUL");
    EXPECT_EQ(failureText([&] { files.readFile(fileNamedNul, 4096); }),
              "Не удалось открыть файл \"" + sys::utf16ToUtf8(fileNamedNul) + "\".\nНе удаётся найти указанный файл.");
}

TEST_F(Win32FileSystemTest, ReplaceWritesTheWholeNewContentAndLeavesNoTemporaryFile) {
    const std::u16string path = folder.u16(u"Vevuzo rovi KZ.ini");
    // The first content is the longer one, so a tail of it would show if the second were written
    // over it in place.
    files.replaceFile(path, std::string("first, the longer content", 25));
    // The explicit length carries the null byte and what follows; built from the bare literal, the
    // string would end after "se".
    files.replaceFile(path, std::string("se\0nd", 5));
    EXPECT_EQ(files.readFile(path, 100), std::string("se\0nd", 5));
    EXPECT_EQ(folderListing(folder.u16()), std::vector<std::u16string>{u"Vevuzo rovi KZ.ini"});
}

// A save killed before its move leaves its temporary file; the next
// replacement in the same folder removes it, whichever file it was for, and
// nothing else.
TEST_F(Win32FileSystemTest, ReplaceRemovesTemporariesThatAKilledReplacementLeft) {
    // Each name misses the pattern in one respect: no second number, a letter in the number, no
    // ".~" part, no target name before it, another extension, a "g" among sixteen hex digits, or
    // fifteen digits instead of sixteen. Loosening the match would delete such files.
    const std::vector<std::u16string> others = {u"Vevuzo rovi KZ.ini.~12.tmp",
                                                u"Vevuzo rovi KZ.ini.~a-1.tmp",
                                                u"Vevuzo rovi KZ.ini.tmp",
                                                u".~12-0.tmp",
                                                u"notes.~12-0.txt",
                                                u"Vevuzo rovi KZ.ini.~0123456789abcdeg.tmp",
                                                u"Vevuzo rovi KZ.ini.~0123456789abcde.tmp"};
    for (const std::u16string& name : others) writeRaw(folder.u16(name), "other");
    // Both the names of today and those of earlier versions.
    writeRaw(folder.u16(u"Vevuzo rovi KZ.ini.~0f1e2d3c4b5a6978.tmp"), "half a list");
    writeRaw(folder.u16(u"Vevuzo rovi KZ.ini.~4242-7.tmp"), "half a list");
    writeRaw(folder.u16(u"Vevuzo rovi KZ.ini.~1-0.tmp"), "");
    // Leftovers of other targets go as well, although the replacement below is for a different
    // file.
    writeRaw(folder.u16(u"Password KZ.ini.~12-0.tmp"), "half a password");
    writeRaw(folder.u16(u"Recovery KZ.ini.~8-3.tmp"), "half a record");

    files.replaceFile(folder.u16(u"Vevuzo rovi KZ.ini"), "whole");

    std::vector<std::u16string> expected = others;
    expected.push_back(u"Vevuzo rovi KZ.ini");
    // folderListing returns its names sorted, so the expected list has to be in the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderListing(folder.u16()), expected);
}

// Virus scanners, indexers and sync clients open a file for a moment; the
// move over it waits for them instead of failing the save.
TEST_F(Win32FileSystemTest, ReplaceWaitsForAProgramThatHoldsTheFileBriefly) {
    const std::u16string path = folder.u16(u"Vevuzo rovi KZ.ini");
    writeRaw(path, "old");
    HANDLE holder = holdOpen(path);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // The other program lets go after the move was refused twice.
    int refused = 0;
    // The callback receives the number of the try that was just refused. Closing the handle in
    // call 2 lets the third try succeed, so there is no call 3 and the count stays at 2.
    Win32FileSystem waiting([&](int attempt) {
        refused = attempt;
        if (attempt == 2) ::CloseHandle(holder);
    });
    EXPECT_EQ(failureText([&] { waiting.replaceFile(path, "new"); }), "(no error)");
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(files.readFile(path, 100), "new");
}

// The temporary file's name cannot be foreseen (no process id, no counter),
// so nobody can place a link there beforehand; each save draws a new one.
TEST_F(Win32FileSystemTest, EachReplaceWritesATemporaryUnderANameNobodyCanForesee) {
    const std::u16string path = folder.u16(u"Vevuzo rovi KZ.ini");
    std::vector<std::u16string> temporaries;
    for (int save = 0; save < 2; ++save) {
        // Each round holds the target again so that the move is refused once, which gives the
        // callback a moment to see the temporary file.
        writeRaw(path, "old");
        HANDLE holder = holdOpen(path);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        // While the move waits, the temporary file stands beside the target.
        Win32FileSystem waiting([&](int attempt) {
            // Acting on the first refusal alone keeps a further one from listing the folder twice
            // or closing the handle a second time.
            if (attempt != 1) return;
            for (const std::u16string& name : folderListing(folder.u16()))
                if (name != u"Vevuzo rovi KZ.ini") temporaries.push_back(name);
            ::CloseHandle(holder);
        });
        waiting.replaceFile(path, "new");
    }
    // One temporary per save is expected; the check is fatal because the comparison below indexes
    // both entries.
    ASSERT_EQ(temporaries.size(), 2u);
    // The name is the target's own, then ".~", sixteen lower-case hex digits and ".tmp". The
    // cleanup of leftovers has to recognise the same form, or files left by a killed save would
    // pile up.
    const std::wregex scheme(LR"(Vevuzo rovi KZ\.ini\.~[0-9a-f]{16}\.tmp)");
    for (const std::u16string& name : temporaries)
        EXPECT_TRUE(std::regex_match(std::wstring(name.begin(), name.end()), scheme)) << testing::PrintToString(name);
    EXPECT_NE(temporaries[0], temporaries[1]);
    EXPECT_EQ(folderListing(folder.u16()), std::vector<std::u16string>{u"Vevuzo rovi KZ.ini"});
}

TEST_F(Win32FileSystemTest, ReplaceGivesUpOnAFileHeldOpenAndKeepsIt) {
    const std::u16string path = folder.u16(u"Vevuzo rovi KZ.ini");
    writeRaw(path, "old");
    HANDLE holder = holdOpen(path);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    int refused = 0;
    Win32FileSystem waiting([&](int attempt) { refused = attempt; });
    // The exact text is left open; what counts is that the save reports a failure.
    EXPECT_NE(failureText([&] { waiting.replaceFile(path, "new"); }), "(no error)");
    // Twenty tries have nineteen gaps between them, so the last refusal is followed by the error
    // and not by another call.
    EXPECT_EQ(refused, 19) << "twenty tries, a pause between each two";
    ::CloseHandle(holder);
    // The target still has its old content, and the listing below shows that the unused temporary
    // was removed.
    EXPECT_EQ(files.readFile(path, 100), "old");
    EXPECT_EQ(folderListing(folder.u16()), std::vector<std::u16string>{u"Vevuzo rovi KZ.ini"});
}

// LockFileEx locks belong to one open handle: a second open, even in this
// process, is another program as far as the lock goes.
TEST_F(Win32FileSystemTest, LockFileConflictsPerOpenHandleAndIsLetGoWithItsObject) {
    const std::u16string path = folder.u16(u"Lock KZ.ini");
    sys::LockAttempt first = files.lockFile(path);
    ASSERT_TRUE(first.lock) << first.reason;
    // Taking the lock creates the file if it is missing, so no test has to prepare it.
    EXPECT_TRUE(files.fileExists(path));

    Win32FileSystem another;
    const sys::LockAttempt second = another.lockFile(path);
    EXPECT_FALSE(second.lock);
    // heldElsewhere separates a conflict from a lock file that could not be opened; both come back
    // without a lock.
    EXPECT_TRUE(second.heldElsewhere);

    // Destroying the lock object is what releases the lock. The file stays, and the other object
    // can take it at once.
    first.lock.reset();
    EXPECT_TRUE(another.lockFile(path).lock);
}

// Held, the lock file can be neither deleted nor replaced: a second program
// would make a new one and lock that.
TEST_F(Win32FileSystemTest, ALockFileHeldCanBeNeitherDeletedNorReplaced) {
    const std::u16string path = folder.u16(u"Lock KZ.ini");
    sys::LockAttempt first = files.lockFile(path);
    ASSERT_TRUE(first.lock) << first.reason;
    const std::wstring system = sys::win32::systemPath(path);
    // A byte-range lock by itself does not stop a deletion; the share mode of the handle that is
    // kept open has to do that.
    EXPECT_FALSE(::DeleteFileW(system.c_str()));
    // The source of the move has to exist and be closed, or the move would fail for that reason
    // and prove nothing about the lock file.
    const std::wstring other = sys::win32::systemPath(folder.u16(u"other"));
    ::CloseHandle(::CreateFileW(other.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_FALSE(::MoveFileExW(other.c_str(), system.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(files.fileExists(path));
    EXPECT_TRUE(first.lock->stillHeld());
    // After both refused attempts a fresh object still meets the conflict, so the path still leads
    // to the locked file.
    EXPECT_TRUE(Win32FileSystem().lockFile(path).heldElsewhere);
}

TEST_F(Win32FileSystemTest, LockFileWhereNoFileCanBeMadeSaysWhy) {
    const sys::LockAttempt attempt = files.lockFile(folder.u16(u"missing\\Lock KZ.ini"));
    EXPECT_FALSE(attempt.lock);
    // A missing folder is not a conflict: waiting for another program would not help, so the flag
    // stays false and the reason explains.
    EXPECT_FALSE(attempt.heldElsewhere);
    EXPECT_EQ(attempt.reason, "Не удаётся найти указанный путь.");
}

TEST_F(Win32FileSystemTest, ReplaceInAMissingFolderFailsAndCreatesNothing) {
    const std::u16string path = folder.u16(u"Vevuzo rovi\\Vevuzo rovi KZ.ini");
    // The message names the file the caller asked for, not the temporary one that could not be
    // made.
    EXPECT_EQ(failureText([&] { files.replaceFile(path, "x"); }),
              "Не удалось создать файл \"" + sys::utf16ToUtf8(path) + "\".\nНе удаётся найти указанный путь.");
    EXPECT_TRUE(folderListing(folder.u16()).empty());
}

TEST_F(Win32FileSystemTest, ReplaceOverAFolderKeepsTheFolderAndCleansUp) {
    files.createDirectory(folder.u16(u"target"));
    // A folder cannot be replaced by a file, so the save has to fail, remove its temporary file
    // and leave the folder standing.
    EXPECT_NE(failureText([&] { files.replaceFile(folder.u16(u"target"), "x"); }), "(no error)");
    EXPECT_TRUE(files.directoryExists(folder.u16(u"target")));
    EXPECT_EQ(folderListing(folder.u16()), std::vector<std::u16string>{u"target"});
}

TEST_F(Win32FileSystemTest, PathsLongerThanMaxPathWork) {
    std::u16string path = folder.u16();
    // Each level adds 61 characters, a separator and a 60-character name, well within the limit
    // for a single name. From a start of 60 characters, six levels give 426. They are made one by
    // one because createDirectory needs the parent to exist.
    while (path.size() < 400) {
        path += u"\\" + std::u16string(60, u'д');
        files.createDirectory(path);
    }
    ASSERT_TRUE(files.directoryExists(path));
    const std::u16string file = path + u"\\Password KZ.ini";
    // Guards the premise: with a shorter path the checks below would pass without touching the
    // long-path handling.
    ASSERT_GT(file.size(), static_cast<std::size_t>(MAX_PATH));

    files.replaceFile(file, "long");
    EXPECT_TRUE(files.fileExists(file));
    EXPECT_EQ(files.readFile(file, 100), "long");
    ASSERT_TRUE(files.setAttributes(path, FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(files.attributes(path), 0x16u);
    EXPECT_TRUE(files.deleteFile(file));
    EXPECT_FALSE(files.fileExists(file));
}

TEST_F(Win32FileSystemTest, CurrentDirectoryHasNoTrailingSeparatorExceptAtARoot) {
    // The current folder belongs to the whole process. It is put back at the end, because later
    // tests may depend on it and Windows does not remove a folder that is some process's current
    // one.
    wchar_t saved[MAX_PATH + 1];
    ::GetCurrentDirectoryW(MAX_PATH + 1, saved);

    // The separator is added on purpose, to show that it does not reach the result.
    ASSERT_TRUE(::SetCurrentDirectoryW((std::wstring(sys::win32::wide(folder.u16())) + L"\\").c_str()));
    EXPECT_EQ(files.currentDirectory(), folder.u16());
    // A root keeps its separator, because "C:" alone means the current folder of that drive and
    // not its root.
    ASSERT_TRUE(::SetCurrentDirectoryW(L"C:\\"));
    EXPECT_EQ(files.currentDirectory(), u"C:\\");

    ::SetCurrentDirectoryW(saved);
}

TEST_F(Win32FileSystemTest, ExecutablePathNamesThisProgram) {
    const std::u16string path = files.executablePath();
    // The expected name is that of the test program, so renaming its build target means changing
    // it here too.
    EXPECT_TRUE(path.ends_with(u"\\sys_win32_test.exe")) << sys::utf16ToUtf8(path);
    EXPECT_TRUE(files.fileExists(path));
}

// The DACL a private folder carries: protected from the parent's, and full
// access for exactly the user, the system and the administrators.
std::vector<std::wstring> privateAccessOf(const std::u16string& folder, bool& isProtected) {
    // acl will point into the descriptor's memory, so the descriptor alone is freed, and not
    // before the last entry is read. If the query fails, the result is empty and isProtected keeps
    // the caller's value.
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::vector<std::wstring> trustees;
    const std::wstring path = sys::win32::systemPath(folder);
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                                nullptr, &descriptor) != ERROR_SUCCESS)
        return trustees;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    isProtected = (control & SE_DACL_PROTECTED) != 0;
    // A null list, which in Windows grants access to everyone, gives no entries and so cannot
    // match the expected three.
    for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (!::GetAce(acl, i, reinterpret_cast<void**>(&ace))) continue;
        LPWSTR text = nullptr;
        // The entry's type goes into the text, so a deny entry for the right account reads "other
        // ..." and fails the comparison. Duplicates are kept and would show as well.
        if (::ConvertSidToStringSidW(&ace->SidStart, &text)) {
            trustees.push_back(std::wstring(ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE ? L"allow " : L"other ") +
                               text);
            ::LocalFree(text);
        }
    }
    ::LocalFree(descriptor);
    std::sort(trustees.begin(), trustees.end());
    return trustees;
}

std::wstring currentUserSid() {
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    // The SID lies behind the TOKEN_USER structure in the same buffer and is reached through a
    // pointer into it, so the buffer has to live until the conversion is done. A SID takes at most
    // 68 bytes, so 256 are enough.
    std::vector<BYTE> user(256);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size);
    ::CloseHandle(token);
    LPWSTR text = nullptr;
    ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text);
    std::wstring sid = text ? text : L"";
    ::LocalFree(text);
    return sid;
}

TEST_F(Win32FileSystemTest, DataFoldersAreTheUsersAloneMadeOrPutRight) {
    std::vector<std::wstring> expected = {L"allow S-1-5-18", L"allow S-1-5-32-544", L"allow " + currentUserSid()};
    std::sort(expected.begin(), expected.end());

    files.createDirectory(folder.u16(u"made"));
    ASSERT_TRUE(::CreateDirectoryW(sys::win32::systemPath(folder.u16(u"open")).c_str(), nullptr));
    const std::unique_ptr<sys::OwnFolder> held = files.openOwnFolder(folder.u16(u"open"));
    ASSERT_TRUE(held);
    if (support::runningUnderWine())
        GTEST_SKIP() << "Wine keeps no access list on a file: it maps access to the Unix mode bits, and a list "
                        "set through a handle changes neither";
    bool isProtected = false;
    EXPECT_EQ(privateAccessOf(folder.u16(u"made"), isProtected), expected);
    EXPECT_TRUE(isProtected) << "nothing is taken over from the folder above";

    isProtected = false;
    EXPECT_EQ(privateAccessOf(folder.u16(u"open"), isProtected), expected);
    EXPECT_TRUE(isProtected);
}

}  // namespace
