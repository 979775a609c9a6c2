#pragma once
#include <string>

namespace sys::win32 {

// The reason for a Win32 error code in Russian (UTF-8), whatever language the
// system speaks, so that error reports read the same everywhere.
// An unknown code reads "Системная ошибка N.".
std::string errorReason(unsigned long code);

}  // namespace sys::win32
