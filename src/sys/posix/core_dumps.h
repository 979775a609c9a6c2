#pragma once

namespace sys::posix {

// Keeps the process's memory, where a typed password lives for a while, out
// of core files and away from other processes of the same user: the process
// becomes non-dumpable (no core file, no ptrace attach, /proc/PID/mem closed
// to them) and its core size limit 0. False when either could not be set.
bool forbidCoreDumps();

}  // namespace sys::posix
