#pragma once
#include <string>

namespace sys::posix {

// The system's reason for a failed call, as one Russian sentence for the
// standard error report: "Нет места на устройстве." for ENOSPC.
std::string errnoText(int error);

}  // namespace sys::posix
