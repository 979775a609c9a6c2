#include "sys/cp1251.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using sys::cp1251::appendEncoded;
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
        {u"a\U0001F600b", "a?b"},  // a surrogate pair is one character
        {u"\U0001F600\U0001F600", "??"},
        {std::u16string(u"x\xD800y"), "x?y"},  // a lone surrogate
        {std::u16string(u"\xDC00"), "?"},
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},  // NUL is a character of its own
        {u"€", "\x88"},
    };
    for (const Case& c : cases) EXPECT_EQ(encode(c.text), c.bytes) << "text " << testing::PrintToString(c.text);
}

// The encoder written the plain way, one character at a time, from the byte
// each character decodes from: what the fast encoder must agree with.
std::string referenceEncode(std::u16string_view text, bool& exact) {
    static const std::vector<int> byteOf = [] {
        std::vector<int> bytes(0x10000, -1);
        for (int b = 0; b < 256; ++b) bytes[decode(std::string(1, static_cast<char>(b)))[0]] = b;
        return bytes;
    }();
    std::string out;
    exact = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (byteOf[text[i]] >= 0) {
            out += static_cast<char>(byteOf[text[i]]);
            continue;
        }
        exact = false;
        out += '?';
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        if (pair) ++i;
    }
    return out;
}

// Whether appendEncoded (after bytes already there), encode and encodeInto
// (into room for one byte a unit, with something there already and a guard
// byte behind) agree with the plain encoder on the text, bytes and
// exactness both.
testing::AssertionResult encodesLikeReference(const std::u16string& text) {
    bool expectedExact = true;
    const std::string expected = referenceEncode(text, expectedExact);
    std::string out = "kept";
    const bool exact = appendEncoded(text, out);
    if (out != "kept" + expected)
        return testing::AssertionFailure() << "appendEncoded gave " << testing::PrintToString(out);
    if (exact != expectedExact) return testing::AssertionFailure() << "exact is " << exact;
    if (encode(text) != expected) return testing::AssertionFailure() << "encode differs";

    std::string room(text.size() + 1, '#');
    bool intoExact = true;
    const std::size_t written = sys::cp1251::encodeInto(text, room.data(), intoExact);
    if (room.substr(0, written) != expected)
        return testing::AssertionFailure() << "encodeInto gave " << testing::PrintToString(room.substr(0, written));
    if (room.back() != '#') return testing::AssertionFailure() << "encodeInto wrote past its room";
    if (intoExact != expectedExact) return testing::AssertionFailure() << "encodeInto's exact is " << intoExact;
    return testing::AssertionSuccess();
}

TEST(Cp1251, EveryCodeUnitEncodesAsThePlainEncoderDoes) {
    // Each unit alone, and at the last place of a run of 16 units and the
    // first place after it, among ASCII and among Cyrillic letters.
    const std::u16string ascii(24, u'a');
    const std::u16string cyrillic(24, u'ж');
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const std::u16string one(1, static_cast<char16_t>(unit));
        ASSERT_TRUE(encodesLikeReference(one)) << "unit " << unit;
        for (const std::size_t at : {15u, 16u}) {
            ASSERT_TRUE(encodesLikeReference(ascii.substr(0, at) + one + ascii.substr(at)))
                << unit << " in ASCII at " << at;
            ASSERT_TRUE(encodesLikeReference(cyrillic.substr(0, at) + one + cyrillic.substr(at)))
                << unit << " in Cyrillic at " << at;
        }
    }
}

TEST(Cp1251, CharactersAtEverySeamOfTheEncoder) {
    // Around the runs of 16 units and the 1024-byte buffer the encoder fills.
    const std::u16string insertions[] = {
        u"\U0001F600",              // a surrogate pair: one '?'
        std::u16string(u"\xD800"),  // lone surrogates
        std::u16string(u"\xDC00\xD800"),
        std::u16string(1, u'\0'),
        u"?",
        u"中",
        u"\u0098",
        u"Ё€№",
    };
    std::u16string mixed;
    while (mixed.size() < 1100) mixed += u"/home/Иван/";
    const std::u16string backgrounds[] = {std::u16string(1100, u'x'), std::u16string(1100, u'Я'), mixed};
    for (const std::u16string& background : backgrounds) {
        for (const std::u16string& insertion : insertions) {
            for (std::size_t at = 0; at < 1100; ++at) {
                if (at > 40 && (at < 1000 || at > 1040)) continue;
                std::u16string text = background;
                text.insert(at, insertion);
                ASSERT_TRUE(encodesLikeReference(text)) << testing::PrintToString(insertion) << " at " << at;
            }
        }
    }
}

TEST(Cp1251, DecodesEveryByteAtEverySeamOfItsRuns) {
    // The decoder takes ASCII sixteen bytes at a time: each byte value at
    // each place around those runs, in texts of every length up to 48.
    for (std::size_t length = 1; length <= 48; ++length) {
        for (int value = 0; value < 256; ++value) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string bytes(length, 'a');
                bytes[at] = static_cast<char>(value);
                const std::u16string text = decode(bytes);
                ASSERT_EQ(text.size(), length);
                const char16_t expected =
                    value < 0x80 ? static_cast<char16_t>(value) : decode(std::string(1, static_cast<char>(value)))[0];
                ASSERT_EQ(text[at], expected) << "byte " << value << " at " << at << " of " << length;
                ASSERT_EQ(std::u16string(text).erase(at, 1), std::u16string(length - 1, u'a'))
                    << "byte " << value << " at " << at << " of " << length;
            }
        }
    }
}

TEST(Cp1251, Byte0x98SurvivesEveryPath) {
    // No character of the code page has 0x98; it stands for U+0098 both ways.
    EXPECT_EQ(decode("\x98"), u"\u0098");
    const std::string bytes = "x\x98" + std::string(20, '\x98') + "\x98";
    const std::u16string text = decode(bytes);
    std::string out;
    EXPECT_TRUE(appendEncoded(text, out));
    EXPECT_EQ(out, bytes);
    EXPECT_TRUE(roundTrips(text));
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
