/*
 * Checks how a password file is written and judged, both as a hash line and in the older scrambled
 * form. An entry becomes file bytes through makePasswordFile or legacyFile, and check() then gives
 * a verdict and tells whether the file was in the legacy form. The crypto object passed in decides
 * what a test can prove: a fixed salt makes whole lines comparable, the platform's own draws
 * random salts, and one that throws shows that no key was derived. Derivations run at 1000
 * iterations, the lowest count accepted, except for one line at 600000.
 */
#include "access_control/password_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "access_control/password_hash_format.h"

// The platform's own key derivation: the same lines must come out of both.
#ifdef _WIN32
#include "sys/win32/bcrypt_crypto.h"
using PlatformCrypto = sys::win32::BCryptCrypto;
#else
#include "sys/posix/openssl_crypto.h"
using PlatformCrypto = sys::posix::OpenSslCrypto;
#endif

namespace access_control {
namespace {

// buildKeyDigits takes exactly 100 decimal digits and throws on anything else. The scrambled bytes
// expected below hold for this key, so a changed digit can change them.
const std::string kDefaultKey =
    "3141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067";

// The real key derivation with the salt fixed at 00..0F, so that whole files
// can be compared with ones computed elsewhere.
class FixedSaltCrypto : public PlatformCrypto {
public:
    // Byte i gets the value i, so a 16-byte salt is written as AAECAwQFBgcICQoLDA0ODw.
    std::vector<unsigned char> randomBytes(std::size_t count) override {
        std::vector<unsigned char> bytes(count);
        for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(i);
        return bytes;
    }
};

// Fails the test if a key is derived: a damaged or legacy file must not get that far.
class NoDerivationCrypto : public sys::Crypto {
public:
    // ADD_FAILURE records the failure at once, so the test fails even when the code under test
    // catches the exception. The throw follows because there is no key to return.
    std::vector<unsigned char> pbkdf2Sha256(std::span<const unsigned char>, std::span<const unsigned char>, unsigned,
                                            std::size_t) override {
        ADD_FAILURE() << "key derived";
        throw std::runtime_error("key derived");
    }
    // A check takes its salt from the file and needs no new random bytes.
    std::vector<unsigned char> randomBytes(std::size_t) override { throw std::runtime_error("random bytes drawn"); }
};

std::string bytesOf(const SecretBytes& secret) { return {secret.data(), secret.data() + secret.size()}; }

// Scrambles in place, so the file is as long as the candidate and has no header. The candidate
// must already be in Windows-1251 and 1 to 100 bytes long, the range scramblePassword accepts.
std::string legacyFile(const std::string& candidate) {
    std::string bytes = candidate;
    scramblePassword(buildKeyDigits(kDefaultKey), reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    return bytes;
}

PasswordFileCheck check(const std::string& file, std::u16string_view entry, sys::Crypto& crypto) {
    return checkPasswordFile(file, entry, buildKeyDigits(kDefaultKey), crypto);
}

// Computed independently with a standard PBKDF2-HMAC-SHA256, salt 00..0F.
const std::string kParolAt1000 =
    "$pbkdf2-sha256$i=1000$AAECAwQFBgcICQoLDA0ODw$3Dy7ewgJq0t8GTF1b1KpW0nVdEyuhilLF0xWEH7VwqA";
const std::string kHorseAt1000 =
    "$pbkdf2-sha256$i=1000$AAECAwQFBgcICQoLDA0ODw$yRTMTwbMbo9G0VfjobWqerzuuxe7BETNTErBbKKumGQ";
const std::string kAbcAt600000 =
    "$pbkdf2-sha256$i=600000$AAECAwQFBgcICQoLDA0ODw$S6cAjugQfqR7CBU4RSsBdni9zBmTFkseB6CkKHtzw5A";

// The limit counts UTF-16 units before the conversion, not UTF-8 bytes. With 99 letters before a
// surrogate pair, the cut at 100 would leave half the pair, so the whole pair is dropped and 99
// bytes remain; with 98 letters the pair fills units 99 and 100 and gives 98 + 4 bytes. A
// surrogate with no partner is kept as U+FFFD, even as the 100th unit.
TEST(HashedPasswordBytes, TakesUtf8OfTheFirstHundredCodeUnits) {
    const std::u16string a99(99, u'a');
    const std::u16string smile = u"\U0001F600";  // a surrogate pair
    struct Case {
        const char* why;
        std::u16string entry;
        std::string expected;
    };
    const Case cases[] = {
        {"ASCII", u"abc", "abc"},
        {"Cyrillic", u"пароль", "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"},
        {"over 100 units", std::u16string(150, u'x'), std::string(100, 'x')},
        {"pair that the 100th unit would split", a99 + smile + u"b", std::string(99, 'a')},
        {"pair that fits", a99.substr(1) + smile + u"b", std::string(98, 'a') + "\xF0\x9F\x98\x80"},
        {"lone high surrogate at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
        {"lone surrogate as the 100th unit", a99 + u"\xD83D" + u"b", std::string(99, 'a') + "\xEF\xBF\xBD"},
        {"lone low surrogate", u"\xDE00z", "\xEF\xBF\xBDz"},
    };
    for (const Case& c : cases) EXPECT_EQ(bytesOf(hashedPasswordBytes(c.entry)), c.expected) << c.why;
}

// One character gives one byte, and a character the code page lacks gives '?'. Different foreign
// entries of equal length therefore become the same candidate.
TEST(LegacyCandidate, TakesTheFirstHundredWindows1251Bytes) {
    EXPECT_EQ(bytesOf(legacyCandidate(u"пароль")), "\xEF\xE0\xF0\xEE\xEB\xFC");
    EXPECT_EQ(bytesOf(legacyCandidate(std::u16string(150, u'x'))), std::string(100, 'x'));
    EXPECT_EQ(bytesOf(legacyCandidate(u" a b ")), " a b ");  // nothing trimmed
    EXPECT_EQ(bytesOf(legacyCandidate(u"日本")), "??");
    EXPECT_EQ(bytesOf(legacyCandidate(u"a\U0001F600b")), "a?b");  // a pair is one character, one byte
}

TEST(MakePasswordFile, MatchesIndependentlyComputedLines) {
    FixedSaltCrypto crypto;
    EXPECT_EQ(makePasswordFile(u"пароль", crypto, 1000), kParolAt1000);
    EXPECT_EQ(makePasswordFile(u"correct horse", crypto, 1000), kHorseAt1000);
    // The size checked below adds up as 15 bytes of prefix, 8 of "i=600000", 22 of salt, 43 of
    // hash and two separating $ signs: 90.
    const std::string fullStrength = makePasswordFile(u"abc", crypto, 600000);
    EXPECT_EQ(fullStrength, kAbcAt600000);
    EXPECT_EQ(fullStrength.size(), 90u);
}

// The two lines differ although the password and count are the same, and both are accepted, since
// the check derives with the salt stored in each line.
TEST(MakePasswordFile, DrawsAFreshSaltEachTime) {
    PlatformCrypto crypto;
    const std::string first = makePasswordFile(u"secret", crypto, 1000);
    const std::string second = makePasswordFile(u"secret", crypto, 1000);
    EXPECT_NE(first, second);
    EXPECT_EQ(check(first, u"secret", crypto).verdict, PasswordVerdict::Accepted);
    EXPECT_EQ(check(second, u"secret", crypto).verdict, PasswordVerdict::Accepted);
}

// One step outside each end of the range 1000 to 10000000. A file written with such a count could
// not be opened again.
TEST(MakePasswordFile, RefusesAnIterationCountTheReaderWouldRefuse) {
    FixedSaltCrypto crypto;
    EXPECT_THROW(makePasswordFile(u"abc", crypto, 999), std::invalid_argument);
    EXPECT_THROW(makePasswordFile(u"abc", crypto, 10000001), std::invalid_argument);
}

TEST(CheckPasswordFile, HashLineAcceptsOnlyTheRightPassword) {
    PlatformCrypto crypto;
    struct Case {
        const std::string* file;
        std::u16string entry;
        PasswordVerdict verdict;
    };
    // 100 Cyrillic letters are 200 bytes of UTF-8, so this entry would be cut short if the limit
    // counted bytes. What follows the 100th unit does not matter, but a missing 100th letter does.
    const std::string longFile = makePasswordFile(std::u16string(100, u'ж'), crypto, 1000);
    const Case cases[] = {
        {&kParolAt1000, u"пароль", PasswordVerdict::Accepted},
        {&kParolAt1000, u"Пароль", PasswordVerdict::Wrong},
        {&kParolAt1000, u"пароль ", PasswordVerdict::Wrong},
        {&kParolAt1000, u"парол", PasswordVerdict::Wrong},
        {&kHorseAt1000, u"correct horse", PasswordVerdict::Accepted},
        {&kHorseAt1000, u"correcthorse", PasswordVerdict::Wrong},
        {&longFile, std::u16string(100, u'ж'), PasswordVerdict::Accepted},
        {&longFile, std::u16string(100, u'ж') + u"anything", PasswordVerdict::Accepted},
        {&longFile, std::u16string(99, u'ж'), PasswordVerdict::Wrong},
    };
    for (const Case& c : cases) {
        const PasswordFileCheck result = check(*c.file, c.entry, crypto);
        EXPECT_EQ(result.verdict, c.verdict) << *c.file;
        // A wrong password on a hash line must not be reported as a legacy file either.
        EXPECT_FALSE(result.legacyForm);
    }
}

// The prefix alone makes a file a hash line, so a fault after it gives Damaged and never falls
// back to the legacy comparison. 4000000000 fits in 32 unsigned bits and is refused for its range
// alone. The cut at 60 leaves 15 of the 43 hash characters.
TEST(CheckPasswordFile, DamagedHashLineIsRefusedWithoutDerivingAKey) {
    NoDerivationCrypto crypto;
    const std::string tail = "$AAECAwQFBgcICQoLDA0ODw$3Dy7ewgJq0t8GTF1b1KpW0nVdEyuhilLF0xWEH7VwqA";
    for (const std::string& file :
         {"$pbkdf2-sha256$i=999" + tail, "$pbkdf2-sha256$i=10000001" + tail, "$pbkdf2-sha256$i=4000000000" + tail,
          kParolAt1000 + "\n", kParolAt1000.substr(0, 60), std::string("$pbkdf2-sha256$")}) {
        const PasswordFileCheck result = check(file, u"пароль", crypto);
        EXPECT_EQ(result.verdict, PasswordVerdict::Damaged) << file;
    }
}

// A legacy file has no marker: its length is the password's length, and 1 to 100 bytes are
// possible. Outside that range the verdict is Damaged whatever the entry, even when the entry has
// the same 101 characters. The prefix without its last $ is still a legacy file, 14 bytes long.
TEST(CheckPasswordFile, LegacyFileFollowsItsLengthAndScrambledBytes) {
    NoDerivationCrypto crypto;
    struct Case {
        const char* why;
        std::string file;
        std::u16string entry;
        PasswordVerdict verdict;
    };
    const Case cases[] = {
        {"right", "\x67\xA0\x53", u"abc", PasswordVerdict::Accepted},
        {"same length, other bytes", "\x67\xA0\x53", u"abd", PasswordVerdict::Wrong},
        {"longer entry", "\x67\xA0\x53", u"abcd", PasswordVerdict::Wrong},
        {"shorter entry", "\x67\xA0\x53", u"ab", PasswordVerdict::Wrong},
        {"unscrambled bytes", "abc", u"abc", PasswordVerdict::Wrong},
        {"Cyrillic", "\xEB\x3A\x80\xE0\xAB\x64", u"пароль", PasswordVerdict::Accepted},
        {"empty file", "", u"abc", PasswordVerdict::Damaged},
        {"101 bytes", std::string(101, 'a'), u"abc", PasswordVerdict::Damaged},
        {"101 bytes, 101-character entry", std::string(101, 'a'), std::u16string(101, u'a'), PasswordVerdict::Damaged},
        {"100 bytes, equal", legacyFile(std::string(100, 'q')), std::u16string(100, u'q'), PasswordVerdict::Accepted},
        {"100 bytes, longer entry counts its first 100", legacyFile(std::string(100, 'q')),
         std::u16string(100, u'q') + u"rest", PasswordVerdict::Accepted},
        {"100 bytes, entry of 99", legacyFile(std::string(100, 'q')), std::u16string(99, u'q'), PasswordVerdict::Wrong},
        {"characters outside the code page", legacyFile("??"), u"日本", PasswordVerdict::Accepted},
        {"other characters outside it", legacyFile("??"), u"中文", PasswordVerdict::Accepted},
        {"almost the prefix", "$pbkdf2-sha256", u"abc", PasswordVerdict::Wrong},
    };
    for (const Case& c : cases) {
        const PasswordFileCheck result = check(c.file, c.entry, crypto);
        EXPECT_EQ(result.verdict, c.verdict) << c.why;
        // The form is reported for Wrong and Damaged verdicts too, not just for accepted ones.
        EXPECT_TRUE(result.legacyForm) << c.why;
    }
}

}  // namespace
}  // namespace access_control
