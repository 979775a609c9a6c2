/*
 * Exercises a file system wrapper that passes calls through to the real disk until a fault is
 * armed for an operation and a path. The tests arm a fault with fail(), make the call, and then
 * check both how the failure is reported and that the disk is as it was before. A fault lasts
 * until heal() takes it away. Reports differ by method: replaceFile, createDirectory and readFile
 * throw a SystemError, setAttributes and deleteFile return false, and status answers that it
 * cannot tell.
 */
#include "support/fault_injecting_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/host.h"
#include "support/temp_folder.h"
#include "sys/error_text.h"
#include "sys/system_error.h"
#include "sys/system_ports.h"
#include "sys/unicode.h"

namespace {

using support::FaultOperation;

// GoogleTest builds a new fixture for each test, so armed faults and files don't carry over from
// one to the next.
class FaultInjectingFileSystemTest : public testing::Test {
protected:
    std::u16string at(const std::string& name) const {
        return sys::utf8ToUtf16(support::nativeSeparators(root.utf8() + "/" + name));
    }
    // Reads through a plain stream, not through the wrapper, so an armed Read fault can't affect
    // it. Binary mode keeps line ends as they are on disk.
    std::string contentOf(const std::string& name) const {
        std::ifstream in(support::diskPath(support::nativeSeparators(root.utf8() + "/" + name)), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The text of the SystemError that the call throws, or "" when it does not throw.
    template <class Call>
    static std::string errorOf(Call call) {
        // Another type of exception isn't caught here and fails the test, so it can't be mistaken
        // for "no error".
        try {
            call();
        } catch (const sys::SystemError& e) {
            return e.what();
        }
        return "";
    }

    support::TempFolder root;
    sys::SystemFileSystem disk;
    // Constructed from disk, so it has to be declared after it.
    support::FaultInjectingFileSystem files{disk};
};

TEST_F(FaultInjectingFileSystemTest, ParsesTheOperationNamesOfTheLanguage) {
    support::FaultOperation operation{};
    // ASSERT rather than EXPECT: after a failed parse the next line would compare whatever the
    // variable held before.
    ASSERT_TRUE(support::parseFaultOperation("setattr", operation));
    EXPECT_EQ(operation, support::FaultOperation::SetAttributes);
    ASSERT_TRUE(support::parseFaultOperation("mkdir", operation));
    EXPECT_EQ(operation, support::FaultOperation::CreateFolder);
    ASSERT_TRUE(support::parseFaultOperation("create", operation));
    EXPECT_EQ(operation, support::FaultOperation::CreateFile);
    ASSERT_TRUE(support::parseFaultOperation("delete", operation));
    EXPECT_EQ(operation, support::FaultOperation::Delete);
    ASSERT_TRUE(support::parseFaultOperation("write", operation));
    EXPECT_EQ(operation, support::FaultOperation::Write);
    ASSERT_TRUE(support::parseFaultOperation("read", operation));
    EXPECT_EQ(operation, support::FaultOperation::Read);
    ASSERT_TRUE(support::parseFaultOperation("stat", operation));
    EXPECT_EQ(operation, support::FaultOperation::Stat);
    ASSERT_TRUE(support::parseFaultOperation("rename", operation));
    EXPECT_EQ(operation, support::FaultOperation::Rename);
    EXPECT_FALSE(support::parseFaultOperation("open", operation));
}

TEST_F(FaultInjectingFileSystemTest, UnarmedCallsReachTheDisk) {
    files.createDirectory(at("d"));
    files.replaceFile(at("d/f"), "abc");
    EXPECT_TRUE(files.setAttributes(at("d/f"), 0x06));
    EXPECT_TRUE(support::attributeWordMatches(0x06, files.attributes(at("d/f"))));
    EXPECT_EQ(files.readFile(at("d/f"), 3), "abc");
    EXPECT_TRUE(files.deleteFile(at("d/f")));
    EXPECT_FALSE(files.fileExists(at("d/f")));
}

TEST_F(FaultInjectingFileSystemTest, FullDiskLeavesTheOldFileWhole) {
    files.replaceFile(at("f"), "old");
    // The fault is armed on the target's path, and the error names that path too, even though the
    // new content goes through a temporary file.
    files.fail(support::FaultOperation::Write, at("f"));
    EXPECT_EQ(errorOf([&] { files.replaceFile(at("f"), "new"); }),
              sys::fileErrorText(sys::FileOperation::WriteFile, at("f"), "Нет места на устройстве."));
    EXPECT_EQ(contentOf("f"), "old");
    // A default-constructed directory_iterator is the end, so this counts the entries of the
    // folder. One means that f is alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(support::diskPath(root.utf8())), {}),
              1);  // no temporary left
}

TEST_F(FaultInjectingFileSystemTest, RefusedCreationCreatesNothing) {
    files.fail(support::FaultOperation::CreateFile, at("f"));
    // The file doesn't exist yet. The message carries the CreateFile operation, where a full disk
    // is reported as WriteFile.
    EXPECT_EQ(errorOf([&] { files.replaceFile(at("f"), "x"); }),
              sys::fileErrorText(sys::FileOperation::CreateFile, at("f"), "Отказано в доступе."));
    EXPECT_FALSE(files.fileExists(at("f")));

    files.fail(support::FaultOperation::CreateFolder, at("d"));
    EXPECT_EQ(errorOf([&] { files.createDirectory(at("d")); }),
              sys::fileErrorText(sys::FileOperation::CreateFolder, at("d"), "Отказано в доступе."));
    EXPECT_FALSE(files.directoryExists(at("d")));
}

TEST_F(FaultInjectingFileSystemTest, FailedAttributeWriteAndDeleteChangeNothing) {
    files.replaceFile(at("f"), "x");
    // Two faults on one path are held side by side; arming the second doesn't replace the first.
    files.fail(support::FaultOperation::SetAttributes, at("f"));
    files.fail(support::FaultOperation::Delete, at("f"));
    EXPECT_FALSE(files.setAttributes(at("f"), 0x06));
    // Still the value from before the refused call, with no part of 0x06 in it.
    EXPECT_EQ(files.attributes(at("f")), 0x20u);
    EXPECT_FALSE(files.deleteFile(at("f")));
    EXPECT_TRUE(files.fileExists(at("f")));
}

TEST_F(FaultInjectingFileSystemTest, FailedReadsAndRenameLeaveTheFileWhole) {
    files.replaceFile(at("f"), "old");
    files.fail(support::FaultOperation::Read, at("f"));
    files.fail(support::FaultOperation::Rename, at("f"));
    EXPECT_EQ(errorOf([&] { files.readFile(at("f"), 100); }),
              sys::fileErrorText(sys::FileOperation::ReadFile, at("f"), "Ошибка ввода-вывода."));
    // A failed rename is reported as a failed write, since the caller asked for one replacement
    // and doesn't see its steps.
    EXPECT_EQ(errorOf([&] { files.replaceFile(at("f"), "new"); }),
              sys::fileErrorText(sys::FileOperation::WriteFile, at("f"), "Ошибка ввода-вывода."));
    // The Read fault is still armed at this point, so files.readFile() would throw here.
    EXPECT_EQ(contentOf("f"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(support::diskPath(root.utf8())), {}), 1);
}

// A failed status read says neither "here" nor "gone", and the helpers that
// ask for an existing item answer no.
TEST_F(FaultInjectingFileSystemTest, FailedStatusCannotTell) {
    files.createDirectory(at("d"));
    files.fail(support::FaultOperation::Stat, at("d"));
    const sys::ItemStatus item = files.status(at("d"));
    EXPECT_TRUE(item.isCannotTell());
    EXPECT_EQ(item.reason, "Ошибка ввода-вывода.");
    EXPECT_FALSE(files.directoryExists(at("d")));
    // attributes() has no way to give a reason, so an unreadable status looks the same as its
    // invalid value. Callers that need the difference have to ask status().
    EXPECT_EQ(files.attributes(at("d")), sys::kInvalidAttributes);
    EXPECT_TRUE(files.status(at("d/")).isFolder());  // another spelling is another path
    files.heal(support::FaultOperation::Stat, at("d"));
    EXPECT_TRUE(files.directoryExists(at("d")));
}

TEST_F(FaultInjectingFileSystemTest, OnlyTheExactPathAndOperationFailUntilHealed) {
    // A path can be armed before anything exists there.
    files.fail(support::FaultOperation::Write, at("f"));
    EXPECT_NO_THROW(files.replaceFile(at("g"), "x"));
    // Both spellings lead to the same file on disk, so this creates f although f is armed: faults
    // are matched by the text of the path.
    EXPECT_NO_THROW(files.replaceFile(at("./f"), "x"));  // another spelling is another path
    EXPECT_TRUE(files.setAttributes(at("g"), 0x06));
    EXPECT_NE(errorOf([&] { files.replaceFile(at("f"), "x"); }), "");
    EXPECT_NE(errorOf([&] { files.replaceFile(at("f"), "x"); }), "");  // every time, not once
    files.heal(support::FaultOperation::Write, at("f"));
    EXPECT_NO_THROW(files.replaceFile(at("f"), "x"));
}

}  // namespace
