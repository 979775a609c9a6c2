/*
 * Asks the kernel for two settings against core dumps.
 */
#include "sys/posix/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace sys::posix {

bool forbidCoreDumps() {
    const bool nonDumpable = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    const rlimit none{0, 0};
    const bool noCoreLimit = setrlimit(RLIMIT_CORE, &none) == 0;
    // Combined only here, so one failure never skips the other call.
    return nonDumpable && noCoreLimit;
}

}  // namespace sys::posix
