/*
 * Checks key derivation against known results, and random bytes by their length and freshness.
 * Each vector carries its inputs and the expected key as hex text. The parameterised test views
 * the password and salt as bytes, derives the key and compares its hex form with that text. Each
 * test makes its own crypto object, so no state passes between them.
 */
#include "sys/win32/bcrypt_crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The span only points into `text` and owns nothing, so the string must outlive every use of it.
// The vector's own strings do.
std::span<const unsigned char> bytes(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string hex(const std::vector<unsigned char>& data) {
    std::string text;
    // Room for two digits and the terminator. `%02x` keeps a leading zero, so byte 10 gives "0a"
    // and each byte always takes two characters.
    char digits[3];
    for (unsigned char byte : data) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// `length` counts key bytes, so `expected` holds twice as many hex digits: 80 for a length of 40.
struct Vector {
    std::string name;
    std::string password;
    std::string salt;
    unsigned iterations;
    std::size_t length;
    std::string expected;  // as OpenSSL's PKCS5_PBKDF2_HMAC gives it

    // Keeps the test's listed name short.
    friend void PrintTo(const Vector& value, std::ostream* out) { *out << value.name; }
};

class Pbkdf2Sha256 : public ::testing::TestWithParam<Vector> {};

TEST_P(Pbkdf2Sha256, GivesTheSameBytesAsOpenSsl) {
    const Vector& v = GetParam();
    sys::win32::BCryptCrypto crypto;
    EXPECT_EQ(hex(crypto.pbkdf2Sha256(bytes(v.password), bytes(v.salt), v.iterations, v.length)), v.expected);
}

// The salt that starts with a zero byte is given its length of 16, as a string made from the bare
// literal would end at that byte. SHA-256 gives 32 bytes a block, so a 40-byte key takes one whole
// block and 8 bytes of the next. The names become part of the test names, so they must be unique
// and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Vectors, Pbkdf2Sha256,
                         ::testing::Values(
                             // RFC 7914, section 11.
                             Vector{"Rfc7914", "passwd", "salt", 1, 64,
                                    "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                    "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
                             Vector{"Rfc7914Rounds", "Password", "NaCl", 80000, 64,
                                    "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                                    "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
                             // A key longer than one hash block, and a long password and salt.
                             Vector{"LongKeyPasswordAndSalt", "passwordPASSWORDpassword",
                                    "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
                                    "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
                             Vector{"EmptyPassword", "", "salt", 1000, 32,
                                    "94fb56af3ea22e5d3ed1b054085b136ca301b75d8b406c802c489479f27387c6"},
                             // The program's own use: a UTF-8 password, 16 bytes of salt, 600000 rounds.
                             Vector{"ProgramsOwnUse", "пароль",
                                    std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16),
                                    600000, 32, "e62a9945452bd65074706ded4c9cacb32d59ed2f85a196166b676b6a77a04dda"}),
                         [](const ::testing::TestParamInfo<Vector>& param) { return param.param.name; });

TEST(BCryptRandom, GivesFreshBytesOfTheLengthAsked) {
    sys::win32::BCryptCrypto crypto;
    const auto first = crypto.randomBytes(16);
    const auto second = crypto.randomBytes(16);
    EXPECT_EQ(first.size(), 16u);
    // Two equal draws of 16 random bytes have a chance of 1 in 2^128, so equality means a repeated
    // result.
    EXPECT_NE(first, second);
    EXPECT_TRUE(crypto.randomBytes(0).empty());
}

}  // namespace
