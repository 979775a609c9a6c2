#include "sys/unicode.h"

#include <gtest/gtest.h>

namespace {

TEST(Unicode, RoundTripsFromOneByteToFourByteForms) {
    struct Case {
        std::u16string utf16;
        std::string utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"plain/path", "plain/path"},
        {u"\u007F", "\x7F"},
        {u"\u0080", "\xC2\x80"},
        {u"Ёж", "\xD0\x81\xD0\xB6"},
        {u"\u07FF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80"},
        {u"中", "\xE4\xB8\xAD"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {u"\U00010000", "\xF0\x90\x80\x80"},
        {u"😀", "\xF0\x9F\x98\x80"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sys::utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(sys::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(sys::strictUtf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Unicode, StrictRejectsInvalidAndOverlongSequences) {
    const std::string invalid[] = {
        "\x80",   // continuation without a lead
        "\xFF",   // never a lead
        "a\xD0",  // cut short at the end
        "\xD0"
        "a",                 // cut short by an ASCII byte
        "\xE4\xB8",          // three-byte form cut short
        "\xC0\xAF",          // overlong '/'
        "\xC1\xBF",          // overlong U+007F
        "\xE0\x80\xAF",      // overlong '/' in three bytes
        "\xE0\x9F\xBF",      // overlong U+07FF
        "\xF0\x80\x80\xAF",  // overlong '/' in four bytes
        "\xF0\x8F\xBF\xBF",  // overlong U+FFFF
        "\xED\xA0\x80",      // an encoded surrogate
        "\xED\xBF\xBF",
        "\xF4\x90\x80\x80",      // past U+10FFFF
        "\xF8\x88\x80\x80\x80",  // five-byte form
        "ok\xFE"
        "ok",
    };
    for (const std::string& bytes : invalid)
        EXPECT_FALSE(sys::strictUtf8ToUtf16(bytes).has_value()) << testing::PrintToString(bytes);
}

TEST(Unicode, LenientDecodingReplacesEachBadSequence) {
    EXPECT_EQ(sys::utf8ToUtf16("a\xFF"
                               "b"),
              u"a\uFFFDb");
    EXPECT_EQ(sys::utf8ToUtf16("\xC0\xAF"), u"\uFFFD");
    EXPECT_EQ(sys::utf8ToUtf16("\xD0"
                               "a"),
              u"\uFFFDa");  // the byte after a broken lead is kept
    EXPECT_EQ(sys::utf8ToUtf16("x\xE4\xB8"), u"x\uFFFD");
}

TEST(Unicode, LoneSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(sys::utf16ToUtf8(std::u16string(u"a\xD800"
                                              "b")),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(sys::utf16ToUtf8(std::u16string(u"\xDC00\xD800")), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(sys::utf16ToUtf8(std::u16string(u"\xD83D")), "\xEF\xBF\xBD");  // high half at the very end
}

}  // namespace
