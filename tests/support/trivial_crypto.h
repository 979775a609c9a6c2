#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include "sys/crypto.h"

namespace support {

// A stand-in for tests that need a Crypto but never a secure one: the same
// inputs give the same key, at no cost.
class TrivialCrypto : public sys::Crypto {
public:
    std::vector<unsigned char> pbkdf2Sha256(std::span<const unsigned char> password,
                                            std::span<const unsigned char> salt, unsigned iterations,
                                            std::size_t keyLength) override {
        if (keyLength == 0) return {};
        std::vector<unsigned char> key(keyLength, static_cast<unsigned char>(iterations));
        for (std::size_t i = 0; i < password.size(); ++i) key[i % keyLength] ^= password[i];
        for (std::size_t i = 0; i < salt.size(); ++i) key[(i + 7) % keyLength] += salt[i];
        return key;
    }
    std::vector<unsigned char> randomBytes(std::size_t count) override {
        return std::vector<unsigned char>(count, 0x5A);
    }
};

}  // namespace support
