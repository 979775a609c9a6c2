#pragma once
#include "sys/crypto.h"

namespace sys::win32 {

// PBKDF2-HMAC-SHA256 and random bytes from the Windows CNG (bcrypt.dll).
// For the same password, salt and rounds it gives the same bytes as
// OpenSSL's PKCS5_PBKDF2_HMAC on Linux.
class BCryptCrypto : public Crypto {
public:
    std::vector<unsigned char> pbkdf2Sha256(std::span<const unsigned char> password,
                                            std::span<const unsigned char> salt, unsigned iterations,
                                            std::size_t keyLength) override;
    std::vector<unsigned char> randomBytes(std::size_t count) override;
};

}  // namespace sys::win32
