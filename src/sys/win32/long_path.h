#pragma once
#include <string>

namespace sys::win32 {

// The form of a path that the wide file API accepts at any length: a short
// path stays as it is; a long one is made absolute and given the "\\?\"
// prefix ("\\?\UNC\" for a network path), which lifts the MAX_PATH limit
// even where the system's long-path switch is off.
std::wstring systemPath(const std::u16string& path);

}  // namespace sys::win32
