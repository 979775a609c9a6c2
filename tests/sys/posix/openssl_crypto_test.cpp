/*
 * Checks key derivation and random bytes from the OpenSSL-backed class. Derived keys are compared
 * as hex with published vectors, so a wrong hash, salt order or iteration count shows at once.
 * Random output has no expected value, so the tests look at its length and at two draws being
 * different.
 */
#include "sys/posix/openssl_crypto.h"

#include <gtest/gtest.h>

#include <string_view>

#include "sys/system_error.h"

namespace {

// Returns a view without copying, so the text must outlive the call that uses it. The string
// literals passed here do.
std::span<const unsigned char> bytesOf(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

std::string hex(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0xF]);
    }
    return out;
}

TEST(OpenSslCrypto, Pbkdf2Sha256MatchesRfc7914) {
    sys::posix::OpenSslCrypto crypto;
    // Asks for 64 bytes, two SHA-256 outputs of 32, so the joining of blocks is tested as well.
    EXPECT_EQ(hex(crypto.pbkdf2Sha256(bytesOf("passwd"), bytesOf("salt"), 1, 64)),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(hex(crypto.pbkdf2Sha256(bytesOf("Password"), bytesOf("NaCl"), 80000, 64)),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

TEST(OpenSslCrypto, KeyOfTheAskedLength) {
    sys::posix::OpenSslCrypto crypto;
    const std::vector<unsigned char> key = crypto.pbkdf2Sha256(bytesOf("passwd"), bytesOf("salt"), 1, 32);
    // Equals the first half of the 64-byte key above, because PBKDF2 computes its blocks
    // independently and a shorter key is a prefix.
    EXPECT_EQ(hex(key), "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    EXPECT_EQ(crypto.pbkdf2Sha256({}, bytesOf("salt"), 1, 32).size(), 32u);  // an empty password is a password
}

TEST(OpenSslCrypto, ZeroIterationsIsRefused) {
    sys::posix::OpenSslCrypto crypto;
    EXPECT_THROW(crypto.pbkdf2Sha256(bytesOf("passwd"), bytesOf("salt"), 0, 32), sys::SystemError);
}

TEST(OpenSslCrypto, RandomBytes) {
    sys::posix::OpenSslCrypto crypto;
    const std::vector<unsigned char> first = crypto.randomBytes(32);
    const std::vector<unsigned char> second = crypto.randomBytes(32);
    EXPECT_EQ(first.size(), 32u);
    // Two equal draws of 256 random bits are too unlikely to make this test fail by chance.
    EXPECT_NE(first, second);
    EXPECT_NE(first, std::vector<unsigned char>(32, 0));
    EXPECT_TRUE(crypto.randomBytes(0).empty());
}

}  // namespace
