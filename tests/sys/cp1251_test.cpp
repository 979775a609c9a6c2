#include "sys/cp1251.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using sys::cp1251::decode;
using sys::cp1251::encode;
using sys::cp1251::roundTrips;

TEST(Cp1251, EveryByteDecodesToItsOwnCharacterAndEncodesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::u16string text = decode(all);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(std::set<char16_t>(text.begin(), text.end()).size(), 256u) << "two bytes share a character";
    EXPECT_EQ(encode(text), all);
    EXPECT_TRUE(roundTrips(text));
}

TEST(Cp1251, CyrillicAlphabetIncludingYo) {
    for (int i = 0; i < 32; ++i) {
        const char16_t upper = static_cast<char16_t>(u'А' + i);
        const char16_t lower = static_cast<char16_t>(u'а' + i);
        EXPECT_EQ(encode(std::u16string(1, upper)), std::string(1, static_cast<char>(0xC0 + i))) << i;
        EXPECT_EQ(encode(std::u16string(1, lower)), std::string(1, static_cast<char>(0xE0 + i))) << i;
    }
    EXPECT_EQ(encode(u"Ёё"), "\xA8\xB8");
    EXPECT_EQ(decode("\xA8\xB8"), u"Ёё");
}

TEST(Cp1251, StatusTagLettersKeepTheirByteValues) {
    EXPECT_EQ(encode(u"ПФРЫ"), "\xCF\xD4\xD0\xDB");
    EXPECT_EQ(decode("\xCF\xD4\xD0\xDB"), u"ПФРЫ");
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"a中b", "a?b"},
        {u"é", "?"},
        {u"a\U0001F600b", "a?b"},           // a surrogate pair is one character
        {u"\U0001F600\U0001F600", "??"},
        {std::u16string(u"x\xD800y"), "x?y"},  // a lone surrogate
        {std::u16string(u"\xDC00"), "?"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},  // NUL is a character of its own
        {u"€", "\x88"},
    };
    for (const Case& c : cases) EXPECT_EQ(encode(c.text), c.bytes) << "text " << testing::PrintToString(c.text);
}

TEST(Cp1251, RoundTripsTellsWhetherTheTextSurvives) {
    EXPECT_TRUE(roundTrips(u""));
    EXPECT_TRUE(roundTrips(u"/home/юзер/Документы/Отчёт №5 (копия).txt"));
    EXPECT_TRUE(roundTrips(u"?"));
    EXPECT_TRUE(roundTrips(std::u16string(u"\0", 1)));
    EXPECT_FALSE(roundTrips(u"/home/user/中文"));
    EXPECT_FALSE(roundTrips(u"\U0001F600"));
    EXPECT_FALSE(roundTrips(std::u16string(u"\xD800")));
    EXPECT_FALSE(roundTrips(u"Ελλάδα"));
}

}  // namespace
