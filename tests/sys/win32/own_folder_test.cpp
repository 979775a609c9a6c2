// The data folder held as the user's own, and the data files inside it
// reached without following a link: whoever can write the folder the program
// starts in may leave a folder or a link of his there.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "sys/error_text.h"
#include "sys/system_error.h"
#include "sys/unicode.h"
#include "sys/win32/long_path.h"
#include "sys/win32/win32_file_system.h"
#include "planted_items.h"
#include "support/temp_folder.h"

namespace {

using support::TempFolder;
using sys::win32::Win32FileSystem;

std::string openFolderError(const std::u16string& path, const std::string& reason) {
    return sys::fileErrorText(sys::FileOperation::OpenFolder, path, reason);
}

std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const sys::SystemError& error) {
        return error.what();
    }
    return "(no error)";
}

void writeRaw(const std::u16string& path, const std::string& bytes) {
    const HANDLE file = ::CreateFileW(sys::win32::systemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::string contentOf(const std::u16string& path) {
    const HANDLE file = ::CreateFileW(sys::win32::systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(cannot open)";
    char bytes[256];
    DWORD read = 0;
    ::ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    ::CloseHandle(file);
    return std::string(bytes, read);
}

class OwnFolderTest : public ::testing::Test {
protected:
    TempFolder root;
    Win32FileSystem files;
    const std::u16string data = root.u16(u"Vevuzo rovi");
};

TEST_F(OwnFolderTest, TheUsersOwnFolderIsHeldAndItsDataFilesWork) {
    ASSERT_TRUE(::CreateDirectoryW(sys::win32::systemPath(data).c_str(), nullptr));
    std::unique_ptr<sys::OwnFolder> held = files.openOwnFolder(data);
    ASSERT_TRUE(held);

    const std::u16string list = data + u"\\Vevuzo rovi KZ.ini";
    files.replaceFile(list, "lines");
    EXPECT_EQ(files.readFile(list, 100), "lines");
    sys::LockAttempt lock = files.lockFile(data + u"\\Lock KZ.ini");
    EXPECT_TRUE(lock.lock) << lock.reason;
    EXPECT_TRUE(files.deleteFile(list));
}

// Held without FILE_SHARE_DELETE and with an access that binds others to
// its sharing, the folder cannot be swapped for another while the program
// works in it; let go, it can.
TEST_F(OwnFolderTest, TheHeldFolderCanBeNeitherRenamedNorRemoved) {
    ASSERT_TRUE(::CreateDirectoryW(sys::win32::systemPath(data).c_str(), nullptr));
    const std::wstring path = sys::win32::systemPath(data);
    const std::wstring elsewhere = sys::win32::systemPath(root.u16(u"moved away"));
    std::unique_ptr<sys::OwnFolder> held = files.openOwnFolder(data);

    EXPECT_FALSE(::MoveFileExW(path.c_str(), elsewhere.c_str(), 0));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(::RemoveDirectoryW(path.c_str()));
    EXPECT_TRUE(files.directoryExists(data));

    held.reset();
    EXPECT_TRUE(::MoveFileExW(path.c_str(), elsewhere.c_str(), 0));
}

TEST_F(OwnFolderTest, AFileOrNothingAtTheFoldersPathIsRefused) {
    writeRaw(root.u16(u"a file"), "x");
    struct Case {
        std::u16string path;
        std::string reason;
    };
    for (const Case& c : {Case{root.u16(u"a file"), sys::kNotAFolderReason},
                          Case{root.u16(u"missing"), "Не удаётся найти указанный файл."}}) {
        SCOPED_TRACE(sys::utf16ToUtf8(c.path));
        EXPECT_EQ(failureOf([&] { files.openOwnFolder(c.path); }), openFolderError(c.path, c.reason));
    }
}

// Under Wine the other user is a Unix user, whose folder reads as owned by
// "S-1-5-7". His link cannot be seen as his there, nor as a link at all
// through a handle: Wine opens what it names. The program sees that the
// folder it opened lies elsewhere than the link's name, and refuses it.
TEST_F(OwnFolderTest, AnotherUsersFolderOrLinkIsRefusedThoughItNamesAFolderOfTheUsers) {
    const std::u16string theUsers = root.u16(u"the user's documents");
    ASSERT_TRUE(::CreateDirectoryW(sys::win32::systemPath(theUsers).c_str(), nullptr));
    const std::u16string hisFolder = root.u16(u"his folder\\Vevuzo rovi");
    const std::u16string hisLink = root.u16(u"his link\\Vevuzo rovi");
    ASSERT_TRUE(::CreateDirectoryW(sys::win32::systemPath(root.u16(u"his folder")).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(sys::win32::systemPath(root.u16(u"his link")).c_str(), nullptr));
    if (!testing_win32::plantAnotherUsersFolder(hisFolder) ||
        !testing_win32::plantSymbolicLink(hisLink, theUsers, true, true))
        GTEST_SKIP() << "this machine cannot give an item to another user (under Wine that takes root)";
    ASSERT_NE(testing_win32::ownerSidOf(hisFolder), testing_win32::ownerSidOf(theUsers));

    EXPECT_EQ(failureOf([&] { files.openOwnFolder(hisFolder); }),
              openFolderError(hisFolder, sys::kFolderOfAnotherUserReason));
    EXPECT_EQ(failureOf([&] { files.openOwnFolder(hisLink); }),
              openFolderError(hisLink, sys::kLinkOfAnotherUserReason));
    // The folder the link names is the user's own, and is taken as itself.
    EXPECT_EQ(failureOf([&] { files.openOwnFolder(theUsers); }), "(no error)");
}

// A link at a data file's name, whoever made it, is refused: read, it would
// show the program a file of someone's choosing; locked, it would make the
// program create or hold a file wherever it points. What it names stays as
// it was. (Under Wine the links are Unix ones, which Wine follows; the
// program sees it by where the handle lies.)
TEST_F(OwnFolderTest, ALinkAtADataFileNameIsRefusedAndWhatItNamesIsLeftAlone) {
    ASSERT_TRUE(::CreateDirectoryW(sys::win32::systemPath(data).c_str(), nullptr));
    std::unique_ptr<sys::OwnFolder> held = files.openOwnFolder(data);
    const std::u16string outside = root.u16(u"outside.ini");
    const std::u16string nowhere = root.u16(u"nowhere.ini");
    writeRaw(outside, "someone else's");

    struct Case {
        std::u16string name;
        std::u16string target;
        bool lock;  // else read
    };
    for (const Case& c : {Case{u"Password KZ.ini", outside, false}, Case{u"Lock KZ.ini", outside, true},
                          Case{u"Recovery KZ.ini", nowhere, true}}) {
        const std::u16string link = data + u"\\" + c.name;
        SCOPED_TRACE(sys::utf16ToUtf8(c.name));
        if (!testing_win32::plantSymbolicLink(link, c.target, false, false))
            GTEST_SKIP() << "this machine cannot make a symbolic link";
        if (c.lock) {
            const sys::LockAttempt attempt = files.lockFile(link);
            EXPECT_FALSE(attempt.lock);
            EXPECT_FALSE(attempt.heldElsewhere);
            EXPECT_EQ(attempt.reason, sys::kLinkRefusedReason);
        } else {
            EXPECT_EQ(failureOf([&] { files.readFile(link, 100); }),
                      sys::fileErrorText(sys::FileOperation::OpenFile, link, sys::kLinkRefusedReason));
        }
    }
    EXPECT_EQ(contentOf(outside), "someone else's");
    EXPECT_FALSE(testing_win32::nameIsThere(nowhere)) << "a lock through the link made its target";
    EXPECT_TRUE(Win32FileSystem().lockFile(outside).lock) << "the file the link names is held by no one";
}

}  // namespace
