/*
 * Checks how the raw NUL-separated text of a file dialog becomes full paths, for one file, several
 * files, a drive root and an empty answer.
 */
#include "ui/win32/file_dialog_answer.h"

#include <gtest/gtest.h>

namespace {

using ui::win32::chosenPaths;

// The length is passed because the text itself holds NULs: in the first test 17 characters and two
// NULs make 19.
std::u16string_view answer(const char16_t* text, std::size_t length) { return std::u16string_view(text, length); }

TEST(FileDialogAnswer, OneFileIsItsFullPath) {
    EXPECT_EQ(chosenPaths(answer(u"C:\\Папка\\файл.txt\0\0", 19)), std::vector<std::u16string>{u"C:\\Папка\\файл.txt"});
}

TEST(FileDialogAnswer, SeveralFilesJoinTheFolderInTheDialogsOrder) {
    EXPECT_EQ(chosenPaths(answer(u"C:\\data\0b.txt\0a.txt\0\0", 21)),
              (std::vector<std::u16string>{u"C:\\data\\b.txt", u"C:\\data\\a.txt"}));
}

TEST(FileDialogAnswer, FilesInADriveRootGetNoDoubledSeparator) {
    EXPECT_EQ(chosenPaths(answer(u"C:\\\0x\0y\0\0", 9)), (std::vector<std::u16string>{u"C:\\x", u"C:\\y"}));
}

TEST(FileDialogAnswer, EmptyAnswerChoosesNothing) { EXPECT_TRUE(chosenPaths(std::u16string(4, u'\0')).empty()); }

}  // namespace
