#include "sys/win32/long_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const std::u16string kLongTail(300, u'a');

TEST(LongPath, ShortPathStaysAsItIs) {
    EXPECT_EQ(sys::win32::systemPath(u"C:\\Users\\x\\file.txt"), L"C:\\Users\\x\\file.txt");
    EXPECT_EQ(sys::win32::systemPath(u"relative\\name"), L"relative\\name");
}

TEST(LongPath, LongDrivePathGetsThePrefix) {
    const std::u16string path = u"C:\\data\\" + kLongTail;
    EXPECT_EQ(sys::win32::systemPath(path), L"\\\\?\\C:\\data\\" + std::wstring(300, L'a'));
}

TEST(LongPath, LongPathIsMadeCanonical) {
    const std::u16string path = u"C:/data/./skip/../" + kLongTail;
    EXPECT_EQ(sys::win32::systemPath(path), L"\\\\?\\C:\\data\\" + std::wstring(300, L'a'));
}

TEST(LongPath, LongNetworkPathGetsTheUncPrefix) {
    const std::u16string path = u"\\\\server\\share\\" + kLongTail;
    EXPECT_EQ(sys::win32::systemPath(path), L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'a'));
}

TEST(LongPath, PrefixedPathIsLeftAlone) {
    const std::u16string path = u"\\\\?\\C:\\data\\" + kLongTail;
    EXPECT_EQ(sys::win32::systemPath(path), L"\\\\?\\C:\\data\\" + std::wstring(300, L'a'));
}

}  // namespace
