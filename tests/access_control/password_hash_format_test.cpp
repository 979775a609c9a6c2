/*
 * Pins the text form of a stored hash, $pbkdf2-sha256$i=count$salt$hash, from both sides.
 * formatPasswordHash must give the exact line and parsePasswordHash must return the same count and
 * bytes, while a line that differs in any of the listed ways yields no record at all. The
 * constants are one good line and its fields, and the refused lines are mostly built by changing
 * one part of it. hasPhcPrefix is tested apart, as it looks at the start of the text and not at
 * the rest.
 */
#include "access_control/password_hash_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace access_control {
namespace {

// Values wrap after 255; the tests ask for 16 and 32 bytes, so they run 00..0F and 00..1F.
std::vector<unsigned char> countingBytes(std::size_t n) {
    std::vector<unsigned char> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

// Salt 00..0F and hash 00..1F in unpadded base64.
const std::string kSalt = "AAECAwQFBgcICQoLDA0ODw";
// The first 20 characters equal those of the salt, as both encode bytes 00..0E; the next group
// differs because the salt ends after 0F.
const std::string kHash = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8";
// Built from the two strings above during start-up, so it must stay below them in this file.
const std::string kGoodLine = "$pbkdf2-sha256$i=600000$" + kSalt + "$" + kHash;

// The 16 salt bytes take 22 characters and the 32 hash bytes 43, as no padding is written.
TEST(PasswordHashFormat, WritesTheNinetyByteLine) {
    const std::string line = formatPasswordHash({600000, countingBytes(16), countingBytes(32)});
    EXPECT_EQ(line, kGoodLine);
    EXPECT_EQ(line.size(), 90u);
}

TEST(PasswordHashFormat, ReadsBackWhatItWrites) {
    const auto record = parsePasswordHash(kGoodLine);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->iterations, 600000u);
    EXPECT_EQ(record->salt, countingBytes(16));
    EXPECT_EQ(record->hash, countingBytes(32));
}

// Both ends belong to the range; 999 and 10000001 are refused in the next test.
TEST(PasswordHashFormat, AcceptsTheIterationBounds) {
    for (const char* count : {"1000", "10000000"}) {
        const auto record = parsePasswordHash(std::string("$pbkdf2-sha256$i=") + count + "$" + kSalt + "$" + kHash);
        ASSERT_TRUE(record.has_value()) << count;
        EXPECT_EQ(std::to_string(record->iterations), count);
    }
}

// Each count has one spelling, so a sign, a leading zero or hex is refused even where the value
// would be 600000. 4295567296 is 2^32 + 600000 and would pass if it were cut to 32 bits before the
// range check. Salt and hash must decode to exactly 16 and 32 bytes: the line with AAAA at its end
// is still valid base64, but gives 35 bytes of hash. Nothing may follow the hash, not even a line
// end.
TEST(PasswordHashFormat, RefusesMalformedLines) {
    const std::string tail = "$" + kSalt + "$" + kHash;
    struct Case {
        const char* why;
        std::string line;
    };
    const Case cases[] = {
        {"empty", ""},
        {"prefix alone", "$pbkdf2-sha256$"},
        {"no leading $", "pbkdf2-sha256$i=600000" + tail},
        {"other algorithm", "$pbkdf2-sha512$i=600000" + tail},
        {"algorithm misspelt", "$pbkdf2_sha256$i=600000" + tail},
        {"no $ after the algorithm", "$pbkdf2-sha256i=600000" + tail},
        {"empty parameter field", "$pbkdf2-sha256$$i=600000" + tail},
        {"leading space", " " + kGoodLine},
        {"no hash field", "$pbkdf2-sha256$i=600000$" + kSalt},
        {"no salt and hash", "$pbkdf2-sha256$i=600000"},
        {"empty salt", "$pbkdf2-sha256$i=600000$$" + kHash},
        {"empty hash", "$pbkdf2-sha256$i=600000$" + kSalt + "$"},
        {"other parameter name", "$pbkdf2-sha256$n=600000" + tail},
        {"extra parameter", "$pbkdf2-sha256$i=600000,p=1" + tail},
        {"count below range", "$pbkdf2-sha256$i=999" + tail},
        {"count above range", "$pbkdf2-sha256$i=10000001" + tail},
        {"count with 20 digits", "$pbkdf2-sha256$i=10000000000000600000" + tail},
        {"count that wraps 32 bits to 600000", "$pbkdf2-sha256$i=4295567296" + tail},
        {"count missing", "$pbkdf2-sha256$i=" + tail},
        {"count not numeric", "$pbkdf2-sha256$i=abc" + tail},
        {"count with sign", "$pbkdf2-sha256$i=+600000" + tail},
        {"negative count", "$pbkdf2-sha256$i=-600000" + tail},
        {"count with leading zero", "$pbkdf2-sha256$i=0600000" + tail},
        {"count in hex", "$pbkdf2-sha256$i=0x927C0" + tail},
        {"padded salt", "$pbkdf2-sha256$i=600000$" + kSalt + "==$" + kHash},
        {"salt outside the alphabet", "$pbkdf2-sha256$i=600000$AAECAwQFBgcICQoLDA0O*w$" + kHash},
        {"hash in URL-safe base64",
         "$pbkdf2-sha256$i=600000$" + kSalt + "$AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwd_h8"},
        {"salt of 15 bytes", "$pbkdf2-sha256$i=600000$AAECAwQFBgcICQoLDA0O$" + kHash},
        {"salt of 17 bytes", "$pbkdf2-sha256$i=600000$AAECAwQFBgcICQoLDA0ODxA$" + kHash},
        {"hash of 31 bytes", "$pbkdf2-sha256$i=600000$" + kSalt + "$AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg"},
        {"hash of 33 bytes", "$pbkdf2-sha256$i=600000$" + kSalt + "$AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8g"},
        {"trailing line feed", kGoodLine + "\n"},
        {"trailing CR LF", kGoodLine + "\r\n"},
        {"trailing space", kGoodLine + " "},
        {"trailing NUL", kGoodLine + std::string(1, '\0')},
        {"trailing $", kGoodLine + "$"},
        {"extra field", kGoodLine + "$AAAA"},
        {"trailing base64", kGoodLine + "AAAA"},
    };
    // The line is printed along with the reason, since a failing row is otherwise hard to find in
    // the table.
    for (const Case& c : cases) EXPECT_FALSE(parsePasswordHash(c.line).has_value()) << c.why << ": " << c.line;
}

// The closing $ is part of the prefix, and what follows it is not examined: damaged text after it
// still counts as a hash line. The last sample is "abc" in the scrambled legacy form.
TEST(PasswordHashFormat, PrefixDecidesTheForm) {
    EXPECT_TRUE(hasPhcPrefix("$pbkdf2-sha256$garbage"));
    EXPECT_FALSE(hasPhcPrefix("$pbkdf2-sha256"));
    EXPECT_FALSE(hasPhcPrefix(std::string("\x67\xA0\x53")));
}

}  // namespace
}  // namespace access_control
