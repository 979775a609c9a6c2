#include "sys/win32/long_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LongPath, ShortPathStaysAsItIs) {
    EXPECT_EQ(sys::win32::systemPath(u"C:\\Users\\x\\file.txt"), L"C:\\Users\\x\\file.txt");
    EXPECT_EQ(sys::win32::systemPath(u"relative\\name"), L"relative\\name");
}

// Each head is followed by a 300-character name, past MAX_PATH.
TEST(LongPath, LongPathGetsThePrefixOfItsKind) {
    struct Case {
        const char* what;
        std::u16string head;
        std::wstring expectedHead;
    };
    const Case cases[] = {
        {"drive path", u"C:\\data\\", L"\\\\?\\C:\\data\\"},
        {"made canonical", u"C:/data/./skip/../", L"\\\\?\\C:\\data\\"},
        {"network path", u"\\\\server\\share\\", L"\\\\?\\UNC\\server\\share\\"},
        {"already prefixed", u"\\\\?\\C:\\data\\", L"\\\\?\\C:\\data\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sys::win32::systemPath(c.head + std::u16string(300, u'a')), c.expectedHead + std::wstring(300, L'a'))
            << c.what;
}

}  // namespace
