#pragma once
// The real file system and key derivation of the machine the runner runs on.
#ifdef _WIN32
#include "sys/win32/bcrypt_crypto.h"
#include "sys/win32/win32_file_system.h"
#else
#include "sys/posix/openssl_crypto.h"
#include "sys/posix/posix_file_system.h"
#endif

namespace scenario {

#ifdef _WIN32
using HostFileSystem = sys::win32::Win32FileSystem;
using HostCrypto = sys::win32::BCryptCrypto;
#else
using HostFileSystem = sys::posix::PosixFileSystem;
using HostCrypto = sys::posix::OpenSslCrypto;
#endif

}  // namespace scenario
