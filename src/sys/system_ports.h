#pragma once
// The real file system and key derivation of the platform we are built for.
#ifdef _WIN32
#include "sys/win32/bcrypt_crypto.h"
#include "sys/win32/win32_file_system.h"
#else
#include "sys/posix/openssl_crypto.h"
#include "sys/posix/posix_file_system.h"
#endif

namespace sys {

#ifdef _WIN32
using SystemFileSystem = sys::win32::Win32FileSystem;
using SystemCrypto = sys::win32::BCryptCrypto;
#else
using SystemFileSystem = sys::posix::PosixFileSystem;
using SystemCrypto = sys::posix::OpenSslCrypto;
#endif

}  // namespace sys
