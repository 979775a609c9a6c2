#pragma once
#include <string_view>

#include "sys/posix/posix_calls.h"

namespace sys::posix {

// Writes every byte; 0, or the errno that stopped it. A write that stops
// short and then moves nothing means the disk is full even when the system
// gives no error: that is ENOSPC.
int writeAll(PosixCalls& calls, int fd, std::string_view bytes);

}  // namespace sys::posix
