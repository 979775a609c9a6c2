#pragma once
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace sys::posix {

// The OpenSSL functions the program calls, from libcrypto opened at the first
// call instead of at the program's start: no window needs it until the first
// login, and loading it (relocating its tables) cost the window's start about
// 1.4 MB of resident memory. Safe from any thread.
struct LibcryptoFunctions {
    decltype(&PKCS5_PBKDF2_HMAC) pbkdf2Hmac;
    decltype(&EVP_sha256) sha256;
    decltype(&RAND_bytes) randomBytes;
};

// Throws sys::SystemError with `failure` as its text when libcrypto cannot be
// opened or lacks one of them; the next call tries again.
const LibcryptoFunctions& libcryptoFunctions(const char* failure);

}  // namespace sys::posix
