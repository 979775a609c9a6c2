/*
 * Derives PBKDF2-HMAC-SHA256 keys and draws random bytes through functions looked up by name in
 * bcrypt.dll at run time. The first call that needs them fills one shared table, which later calls
 * reuse; an incomplete table becomes a SystemError at the point of use. Failing statuses and
 * lengths too large for the API end in the same exception, whose text opens with the caller's
 * description of what could not be done.
 */
#include "sys/win32/bcrypt_crypto.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <limits>
#include <string>

#include "sys/system_error.h"
#include "sys/win32/system_library.h"
#include "sys/win32/unique_handle.h"

namespace sys::win32 {
namespace {

// The four functions of bcrypt.dll the program uses, looked up once.
struct BCryptFunctions {
    SystemLibrary library{L"bcrypt.dll"};
    decltype(&::BCryptOpenAlgorithmProvider) openAlgorithmProvider = nullptr;
    decltype(&::BCryptCloseAlgorithmProvider) closeAlgorithmProvider = nullptr;
    decltype(&::BCryptDeriveKeyPBKDF2) deriveKeyPbkdf2 = nullptr;
    decltype(&::BCryptGenRandom) genRandom = nullptr;
    bool complete = false;

    BCryptFunctions() {
        // The chain stops at the first name that is not found and leaves the later pointers null,
        // so no pointer may be called until complete has been checked.
        complete = library.bind(openAlgorithmProvider, "BCryptOpenAlgorithmProvider") &&
                   library.bind(closeAlgorithmProvider, "BCryptCloseAlgorithmProvider") &&
                   library.bind(deriveKeyPbkdf2, "BCryptDeriveKeyPBKDF2") && library.bind(genRandom, "BCryptGenRandom");
    }
};

[[noreturn]] void throwCryptoError(const char* what, NTSTATUS status);

const BCryptFunctions& loadedBCrypt() {
    // Initialised once even when several threads arrive together. A failed lookup is kept as well:
    // it is not tried again while the process runs.
    static const BCryptFunctions functions;
    return functions;
}

const BCryptFunctions& bcrypt(const char* what) {
    const BCryptFunctions& functions = loadedBCrypt();
    if (!functions.complete) {
        // STATUS_DLL_NOT_FOUND or STATUS_ENTRYPOINT_NOT_FOUND, as the loader would say.
        throwCryptoError(what, static_cast<NTSTATUS>(functions.library.loaded() ? 0xC0000139L : 0xC0000135L));
    }
    return functions;
}

struct AlgorithmTraits {
    using Handle = BCRYPT_ALG_HANDLE;
    static Handle invalid() { return nullptr; }
    // A handle was only ever opened through a complete set of functions.
    static void close(Handle handle) { loadedBCrypt().closeAlgorithmProvider(handle, 0); }
};
using UniqueAlgorithm = UniqueHandle<AlgorithmTraits>;

constexpr NTSTATUS kStatusInvalidParameter = static_cast<NTSTATUS>(0xC000000DL);

// NTSTATUS is signed and its top bit marks trouble, so warnings (0x80000000 and up) count as
// failures along with errors (0xC0000000 and up), while success and informational codes pass.
bool failed(NTSTATUS status) { return status < 0; }

[[noreturn]] void throwCryptoError(const char* what, NTSTATUS status) {
    // "0x", eight digits and the terminating zero take 11 of the 16 characters.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    throw SystemError(std::string(what) + "\nОшибка криптографической службы " + code + ".");
}

ULONG checkedLength(std::size_t size, const char* what) {
    // Without this check the cast would drop the high bits of a 64-bit size: 0x100000001 bytes
    // would be passed on as 1.
    if (size > std::numeric_limits<ULONG>::max()) throwCryptoError(what, kStatusInvalidParameter);
    return static_cast<ULONG>(size);
}

// BCrypt wants a pointer even for an empty input.
PUCHAR bytesOf(std::span<const unsigned char> bytes) {
    // Static, so that the pointer still holds after the return; it goes with a length of 0, so the
    // byte is not part of the input.
    static unsigned char none = 0;
    return bytes.empty() ? &none : const_cast<PUCHAR>(bytes.data());
}

}  // namespace

std::vector<unsigned char> BCryptCrypto::pbkdf2Sha256(std::span<const unsigned char> password,
                                                      std::span<const unsigned char> salt, unsigned iterations,
                                                      std::size_t keyLength) {
    constexpr const char* kWhat = "Не удалось вычислить ключ пароля.";
    // Owns the provider handle, so the throws below do not leak it.
    UniqueAlgorithm hmac;
    // The provider must be opened for HMAC: PBKDF2 keys the hash with the password.
    NTSTATUS status =
        bcrypt(kWhat).openAlgorithmProvider(hmac.put(), BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG);
    if (failed(status)) throwCryptoError(kWhat, status);

    std::vector<unsigned char> key(keyLength);
    // The lengths are checked while the arguments are evaluated, so an oversized one throws before
    // any derivation starts.
    status = bcrypt(kWhat).deriveKeyPbkdf2(hmac.get(), bytesOf(password), checkedLength(password.size(), kWhat),
                                           bytesOf(salt), checkedLength(salt.size(), kWhat), iterations, key.data(),
                                           checkedLength(keyLength, kWhat), 0);
    if (failed(status)) throwCryptoError(kWhat, status);
    return key;
}

std::vector<unsigned char> BCryptCrypto::randomBytes(std::size_t count) {
    constexpr const char* kWhat = "Не удалось получить случайные числа.";
    std::vector<unsigned char> bytes(count);
    // A request for nothing succeeds without touching bcrypt.dll, even where the library cannot be
    // loaded.
    if (count == 0) return bytes;
    // The null algorithm handle goes with the flag, which tells CNG to use the system's preferred
    // generator.
    const NTSTATUS status =
        bcrypt(kWhat).genRandom(nullptr, bytes.data(), checkedLength(count, kWhat), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (failed(status)) throwCryptoError(kWhat, status);
    return bytes;
}

}  // namespace sys::win32
