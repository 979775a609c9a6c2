#include "list/storable_path.h"

#include <gtest/gtest.h>

#include "sys/unicode.h"

namespace list {
namespace {

TEST(IsStorablePath, TakesWhatWindows1251Holds) {
    EXPECT_TRUE(isStorablePath(u"C:\\Мои документы\\Ёлка №1 «€».txt"));
    EXPECT_TRUE(isStorablePath(u"/home/user/plain"));
    EXPECT_TRUE(isStorablePath(u""));
}

TEST(IsStorablePath, RefusesWhatWouldComeBackChanged) {
    EXPECT_FALSE(isStorablePath(u"/tmp/日本"));
    EXPECT_FALSE(isStorablePath(u"/tmp/ĉ"));
    EXPECT_FALSE(isStorablePath(u"/tmp/\U0001F600"));  // a surrogate pair
    EXPECT_FALSE(isStorablePath(u"/tmp/a?b\xFFFD"));
    EXPECT_FALSE(isStorablePath(std::u16string(u"/tmp/a\0b", 8)));  // a NUL would end the stored list
}

TEST(IsStorablePath, RefusesControlCharacters) {
    // A line feed or carriage return in a Linux file name would split the
    // stored line in two; no control character is let in.
    for (char16_t c = 0; c < 0x20; ++c) {
        const std::u16string path = u"/tmp/a" + std::u16string(1, c) + u"b";
        EXPECT_FALSE(isStorablePath(path)) << "U+" << std::hex << static_cast<int>(c);
    }
    EXPECT_FALSE(isStorablePath(u"/tmp/a\x7F"));
    EXPECT_FALSE(isStorablePath(u"\n"));
    // Their neighbours are ordinary characters.
    EXPECT_TRUE(isStorablePath(u"/tmp/ a~"));
}

TEST(IsStorablePath, RefusesALinuxNameThatIsNotUtf8) {
    // A front-end hands such a name over with U+FFFD in place of the bad bytes.
    EXPECT_FALSE(isStorablePath(sys::utf8ToUtf16("/tmp/caf\xE9")));
}

}  // namespace
}  // namespace list
