/*
 * Pins the legacy scrambling, which flips bits of a password in place under a key of 100 digits.
 * buildKeyDigits turns the key text into a repeated table of digit values, and scramblePassword
 * walks that table, each digit naming the bit to flip in the byte it meets. Since flips undo
 * themselves, the same call both scrambles and restores, provided the key and the length are the
 * same. The tests cover single bytes, full length, cancelling digits, refused input and bytes
 * known beforehand.
 */
#include "access_control/scrambler.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace access_control {
namespace {

const std::string kDefaultKey =
    "3141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067";

// Takes the bytes by value, so the caller's original stays as it was for comparison.
std::vector<unsigned char> scrambled(const std::string& key, std::vector<unsigned char> bytes) {
    scramblePassword(buildKeyDigits(key), bytes.data(), bytes.size());
    return bytes;
}

// Element 100 is the first key digit again, as 100 % 100 is 0. The elements are numbers 0 to 9,
// not characters.
TEST(KeyDigits, RepeatsTheKeySixTimesAsDigitValues) {
    const KeyDigits digits = buildKeyDigits(kDefaultKey);
    for (std::size_t j = 0; j < digits.size(); ++j) ASSERT_EQ(digits[j], kDefaultKey[j % 100] - '0') << "element " << j;
}

// 99 digits, 101 digits, and the right length with one letter inside: length and content are
// checked separately.
TEST(KeyDigits, RefusesAKeyThatIsNotHundredDigits) {
    EXPECT_THROW(buildKeyDigits(kDefaultKey.substr(1)), std::invalid_argument);
    EXPECT_THROW(buildKeyDigits(kDefaultKey + "1"), std::invalid_argument);
    std::string withLetter = kDefaultKey;
    withLetter[57] = 'a';
    EXPECT_THROW(buildKeyDigits(withLetter), std::invalid_argument);
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated. Restoring proves
// that the change undoes itself; which bits change is pinned by the tests below.
TEST(ScramblePassword, TwiceWithTheSameLengthRestoresEveryLength) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const std::string& key : {kDefaultKey, std::string(100, '7'), std::string("0123456789").append(90, '5')}) {
        const KeyDigits digits = buildKeyDigits(key);
        for (std::size_t n = 1; n <= 100; ++n) {
            std::vector<unsigned char> original(n);
            for (auto& b : original) b = static_cast<unsigned char>(byte(random));
            std::vector<unsigned char> buffer = original;
            scramblePassword(digits, buffer.data(), n);
            scramblePassword(digits, buffer.data(), n);
            ASSERT_EQ(buffer, original) << "n = " << n;
        }
    }
}

// The key repeats every 100 elements, so at this length a byte meets the same digit each time and
// an odd number of flips leaves one. Digit 3 at byte 0 gives mask 0x08; the 9 at byte 5 gives
// none.
TEST(ScramblePassword, AtFullLengthFlipsTheBitEachKeyDigitNames) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<unsigned char> original(100);
    for (auto& b : original) b = static_cast<unsigned char>(byte(random));

    const std::vector<unsigned char> result = scrambled(kDefaultKey, original);
    for (std::size_t i = 0; i < 100; ++i) {
        const int d = kDefaultKey[i] - '0';
        const unsigned mask = d <= 7 ? 1u << d : 0u;
        ASSERT_EQ(result[i] ^ original[i], mask) << "byte " << i << ", key digit " << d;
    }
}

// In "33770" the two 3s and the two 7s cancel and the 0 leaves bit 0. Starting from 0x00 shows the
// mask itself; starting from 0xFF shows that bits are flipped, not just set.
TEST(ScramblePassword, SingleByteTakesTheFirstFiveDigits) {
    struct Case {
        std::string keyStart;  // the rest of the key is 9s, which must not matter
        unsigned mask;
    };
    const Case cases[] = {
        {"01234", 0x1F},      // five different bits
        {"00000", 0x01},      // five flips of one bit are one flip
        {"33770", 0x01},      // pairs cancel
        {"88889", 0x00},      // 8 and 9 flip nothing
        {"7", 0x80},          // the highest bit; digits 1..4 are 9s
        {"999990123", 0x00},  // digits beyond the fifth are not reached
    };
    for (const Case& c : cases) {
        std::string key = c.keyStart;
        key.append(100 - key.size(), '9');
        EXPECT_EQ(scrambled(key, {0x00})[0], c.mask) << "key " << c.keyStart;
        EXPECT_EQ(scrambled(key, {0xFF})[0], 0xFF ^ c.mask) << "key " << c.keyStart;
    }
}

TEST(ScramblePassword, DigitEightStillUsesUpItsPlace) {
    // n = 2: byte 0 meets positions 0,2,4,6,8 and byte 1 meets 1,3,5,7,9. Only
    // position 0 is an 8, so byte 0 gets four flips of bit 0 (none) and byte 1
    // five (one). Had the 8 not advanced the position, the parities would swap.
    std::string key = "8";
    key.append(99, '0');
    EXPECT_EQ(scrambled(key, {0x00, 0x00}), (std::vector<unsigned char>{0x00, 0x01}));
}

// The key runs 8, 9, 9, 8, 9, 9 and so on, so both idle digits occur at every length but the
// shortest.
TEST(ScramblePassword, KeyOfEightsAndNinesChangesNothing) {
    std::string key;
    for (int i = 0; i < 100; ++i) key += (i * 7 % 3 == 0) ? '8' : '9';
    const KeyDigits digits = buildKeyDigits(key);
    for (std::size_t n = 1; n <= 100; ++n) {
        std::vector<unsigned char> buffer(n);
        for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<unsigned char>(i * 37 + n);
        const std::vector<unsigned char> original = buffer;
        scramblePassword(digits, buffer.data(), n);
        ASSERT_EQ(buffer, original) << "n = " << n;
    }
}

// A byte's next digit lies one password length further on: 'a' meets places 0, 3, 6 in three bytes
// but 0, 4, 8 in four. A scrambled password is therefore no prefix of a longer one.
TEST(ScramblePassword, SameLeadingBytesScrambleDifferentlyByLength) {
    const std::vector<unsigned char> shortOne = scrambled(kDefaultKey, {'a', 'b', 'c'});
    const std::vector<unsigned char> longOne = scrambled(kDefaultKey, {'a', 'b', 'c', 'd'});
    EXPECT_NE(std::vector<unsigned char>(longOne.begin(), longOne.begin() + 3), shortOne);
}

TEST(ScramblePassword, MatchesBytesWrittenUnderTheDefaultKey) {
    // Worked out by hand from the transform: "abc" and "пароль" in Windows-1251.
    EXPECT_EQ(scrambled(kDefaultKey, {'a', 'b', 'c'}), (std::vector<unsigned char>{0x67, 0xA0, 0x53}));
    // The first byte meets places 0, 6, 12, 18 and 24, which hold 3, 2, 9, 8 and 3. The 3s cancel
    // and bit 2 is left, so EF becomes EB.
    EXPECT_EQ(scrambled(kDefaultKey, {0xEF, 0xE0, 0xF0, 0xEE, 0xEB, 0xFC}),
              (std::vector<unsigned char>{0xEB, 0x3A, 0x80, 0xE0, 0xAB, 0x64}));
}

// The buffer has 101 bytes, so the longer length is refused for its value and not for want of
// room. An empty password cannot be scrambled at all.
TEST(ScramblePassword, RefusesLengthsOutsideOneToHundred) {
    const KeyDigits digits = buildKeyDigits(kDefaultKey);
    std::vector<unsigned char> buffer(101);
    EXPECT_THROW(scramblePassword(digits, buffer.data(), 0), std::invalid_argument);
    EXPECT_THROW(scramblePassword(digits, buffer.data(), 101), std::invalid_argument);
}

}  // namespace
}  // namespace access_control
