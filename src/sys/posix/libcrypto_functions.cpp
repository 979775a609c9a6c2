#include "sys/posix/libcrypto_functions.h"

#include <dlfcn.h>
#include <openssl/opensslv.h>

#include <string>

#include "sys/system_error.h"

namespace sys::posix {
namespace {

// The library of the ABI the headers describe, found where the dynamic linker
// would have found it.
const std::string kLibraryName = "libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR);

template <typename Function>
void lookUp(void* library, const char* name, Function& function, bool& complete) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) complete = false;
}

struct OpenedLibcrypto {
    explicit OpenedLibcrypto(const char* failure) {
        // Never closed: libcrypto runs exit handlers of its own at the
        // process's end, so it stays as a linked library would.
        void* library = dlopen(kLibraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) throw SystemError(failure);
        bool complete = true;
        lookUp(library, "PKCS5_PBKDF2_HMAC", functions.pbkdf2Hmac, complete);
        lookUp(library, "EVP_sha256", functions.sha256, complete);
        lookUp(library, "RAND_bytes", functions.randomBytes, complete);
        if (!complete) throw SystemError(failure);
    }
    LibcryptoFunctions functions{};
};

}  // namespace

const LibcryptoFunctions& libcryptoFunctions(const char* failure) {
    // A throw leaves it unmade, for the next call to try again.
    static const OpenedLibcrypto opened(failure);
    return opened.functions;
}

}  // namespace sys::posix
