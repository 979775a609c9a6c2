/*
 * Loops over partial writes until the whole view has gone out, resuming each time at the first
 * byte not yet accepted.
 */
#include "sys/posix/write_all.h"

#include <cerrno>

namespace sys::posix {

int writeAll(PosixCalls& calls, int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t written = 0;
        if (const int error = calls.writeSome(fd, bytes.substr(done), written)) {
            // A signal cut the call short; done has not moved, so the same bytes are offered
            // again.
            if (error == EINTR) continue;
            return error;
        }
        if (written == 0) return ENOSPC;
        done += written;
    }
    return 0;
}

}  // namespace sys::posix
