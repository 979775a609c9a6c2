/*
 * Derives keys from passwords with PBKDF2 over SHA-256 and draws random bytes, both through
 * libcrypto functions looked up at the time of the call. A buffer of the full length asked for is
 * made first and filled in place. A length that does not fit an int, or any result but 1, ends in
 * SystemError, so a buffer that was not filled is never returned.
 */
#include "sys/posix/openssl_crypto.h"

#include <climits>

#include "sys/posix/libcrypto_functions.h"
#include "sys/system_error.h"

namespace sys::posix {
namespace {

// OpenSSL counts lengths in int.
int checkedLength(std::size_t size, const char* what) {
    // A bare cast could turn a larger size into a negative or far shorter length.
    if (size > static_cast<std::size_t>(INT_MAX)) throw SystemError(what);
    return static_cast<int>(size);
}

}  // namespace

std::vector<unsigned char> OpenSslCrypto::pbkdf2Sha256(std::span<const unsigned char> password,
                                                       std::span<const unsigned char> salt, unsigned iterations,
                                                       std::size_t keyLength) {
    constexpr const char* kFailure = "Не удалось вычислить ключ пароля.";
    // The upper bound keeps the cast to int below from changing the count.
    if (iterations == 0 || iterations > static_cast<unsigned>(INT_MAX)) throw SystemError(kFailure);
    std::vector<unsigned char> key(keyLength);
    // An empty span may carry a null pointer; OpenSSL wants a real one.
    static const unsigned char kNothing = 0;
    // The length passed is still 0, so the byte at kNothing is not read as part of the password.
    const char* passwordData = reinterpret_cast<const char*>(password.empty() ? &kNothing : password.data());
    const unsigned char* saltData = salt.empty() ? &kNothing : salt.data();
    const LibcryptoFunctions& libcrypto = libcryptoFunctions(kFailure);
    const int ok = libcrypto.pbkdf2Hmac(passwordData, checkedLength(password.size(), kFailure), saltData,
                                        checkedLength(salt.size(), kFailure), static_cast<int>(iterations),
                                        libcrypto.sha256(), checkedLength(keyLength, kFailure), key.data());
    if (ok != 1) throw SystemError(kFailure);
    return key;
}

std::vector<unsigned char> OpenSslCrypto::randomBytes(std::size_t count) {
    constexpr const char* kFailure = "Не удалось получить случайные числа.";
    std::vector<unsigned char> bytes(count);
    // A request for nothing returns before the library is looked up.
    if (count == 0) return bytes;
    if (libcryptoFunctions(kFailure).randomBytes(bytes.data(), checkedLength(count, kFailure)) != 1)
        throw SystemError(kFailure);
    return bytes;
}

}  // namespace sys::posix
