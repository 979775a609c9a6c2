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

TEST(IsStorablePath, RefusesALinuxNameThatIsNotUtf8) {
    // A front-end hands such a name over with U+FFFD in place of the bad bytes.
    EXPECT_FALSE(IsStorablePath(sys::utf8ToUtf16("/tmp/caf\xE9")));
}

}  // namespace
}  // namespace list
