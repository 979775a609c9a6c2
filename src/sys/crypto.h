#pragma once
#include <cstddef>
#include <span>
#include <vector>

namespace sys {

class Crypto {
public:
    virtual ~Crypto() = default;

    // PBKDF2 with HMAC-SHA-256; throws SystemError if the platform refuses.
    virtual std::vector<unsigned char> pbkdf2Sha256(std::span<const unsigned char> password,
                                                    std::span<const unsigned char> salt, unsigned iterations,
                                                    std::size_t keyLength) = 0;
    // Bytes from the system's cryptographic random source; throws on failure.
    virtual std::vector<unsigned char> randomBytes(std::size_t count) = 0;
};

}  // namespace sys
