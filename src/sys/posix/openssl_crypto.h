#pragma once
#include "sys/crypto.h"

namespace sys::posix {

// Key derivation and random bytes from OpenSSL's libcrypto, opened at the
// first call (libcrypto_functions.h).
class OpenSslCrypto : public sys::Crypto {
public:
    std::vector<unsigned char> pbkdf2Sha256(std::span<const unsigned char> password,
                                            std::span<const unsigned char> salt, unsigned iterations,
                                            std::size_t keyLength) override;
    std::vector<unsigned char> randomBytes(std::size_t count) override;
};

}  // namespace sys::posix
