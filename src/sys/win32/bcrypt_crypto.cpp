#include "sys/win32/bcrypt_crypto.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <limits>
#include <string>

#include "sys/system_error.h"
#include "sys/win32/unique_handle.h"

namespace sys::win32 {
namespace {

struct AlgorithmTraits {
    using Handle = BCRYPT_ALG_HANDLE;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { ::BCryptCloseAlgorithmProvider(handle, 0); }
};
using UniqueAlgorithm = UniqueHandle<AlgorithmTraits>;

constexpr NTSTATUS kStatusInvalidParameter = static_cast<NTSTATUS>(0xC000000DL);

bool failed(NTSTATUS status) { return status < 0; }

[[noreturn]] void throwCryptoError(const char* what, NTSTATUS status) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    throw SystemError(std::string(what) + "\nОшибка криптографической службы " + code + ".");
}

ULONG checkedLength(std::size_t size, const char* what) {
    if (size > std::numeric_limits<ULONG>::max()) throwCryptoError(what, kStatusInvalidParameter);
    return static_cast<ULONG>(size);
}

// BCrypt wants a pointer even for an empty input.
PUCHAR bytesOf(std::span<const unsigned char> bytes) {
    static unsigned char none = 0;
    return bytes.empty() ? &none : const_cast<PUCHAR>(bytes.data());
}

}  // namespace

std::vector<unsigned char> BCryptCrypto::pbkdf2Sha256(std::span<const unsigned char> password,
                                                      std::span<const unsigned char> salt, unsigned iterations,
                                                      std::size_t keyLength) {
    constexpr const char* kWhat = "Не удалось вычислить ключ пароля.";
    UniqueAlgorithm hmac;
    // The provider must be opened for HMAC: PBKDF2 keys the hash with the password.
    NTSTATUS status =
        ::BCryptOpenAlgorithmProvider(hmac.put(), BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    if (failed(status)) throwCryptoError(kWhat, status);

    std::vector<unsigned char> key(keyLength);
    status = ::BCryptDeriveKeyPBKDF2(hmac.get(), bytesOf(password), checkedLength(password.size(), kWhat),
                                     bytesOf(salt), checkedLength(salt.size(), kWhat), iterations, key.data(),
                                     checkedLength(keyLength, kWhat), 0);
    if (failed(status)) throwCryptoError(kWhat, status);
    return key;
}

std::vector<unsigned char> BCryptCrypto::randomBytes(std::size_t count) {
    constexpr const char* kWhat = "Не удалось получить случайные числа.";
    std::vector<unsigned char> bytes(count);
    if (count == 0) return bytes;
    const NTSTATUS status =
        ::BCryptGenRandom(nullptr, bytes.data(), checkedLength(count, kWhat), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (failed(status)) throwCryptoError(kWhat, status);
    return bytes;
}

}  // namespace sys::win32
