#include "list/storable_path.h"

#include <gtest/gtest.h>

#include "sys/unicode.h"

namespace list {
namespace {

TEST(IsStorablePath, TakesWhatWindows1251Holds) {
    EXPECT_TRUE(IsStorablePath(u"C:\\Мои документы\\Ёлка №1 «€».txt"));
    EXPECT_TRUE(IsStorablePath(u"/home/user/plain"));
    EXPECT_TRUE(IsStorablePath(u""));
}

TEST(IsStorablePath, RefusesWhatWouldComeBackChanged) {
    EXPECT_FALSE(IsStorablePath(u"/tmp/日本"));
    EXPECT_FALSE(IsStorablePath(u"/tmp/ĉ"));
    EXPECT_FALSE(IsStorablePath(u"/tmp/\U0001F600"));  // a surrogate pair
    EXPECT_FALSE(IsStorablePath(u"/tmp/a?b\xFFFD"));
    EXPECT_FALSE(IsStorablePath(std::u16string(u"/tmp/a\0b", 8)));  // a NUL would end the stored list
}

TEST(IsStorablePath, RefusesControlCharacters) {
    // A line feed or carriage return in a Linux file name would split the
    // stored line in two; no control character is let in.
    for (char16_t c = 0; c < 0x20; ++c) {
        const std::u16string path = u"/tmp/a" + std::u16string(1, c) + u"b";
        EXPECT_FALSE(IsStorablePath(path)) << "U+" << std::hex << static_cast<int>(c);
    }
    EXPECT_FALSE(IsStorablePath(u"/tmp/a\x7F"));
    EXPECT_FALSE(IsStorablePath(u"\n"));
    // Their neighbours are ordinary characters.
    EXPECT_TRUE(IsStorablePath(u"/tmp/ a~"));
}

TEST(IsStorablePath, RefusesALinuxNameThatIsNotUtf8) {
    // A front-end hands such a name over with U+FFFD in place of the bad bytes.
    EXPECT_FALSE(IsStorablePath(sys::utf8ToUtf16("/tmp/caf\xE9")));
}

}  // namespace
}  // namespace list
