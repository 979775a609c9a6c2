/*
 * Lets a test running as root do part of its work under another user's ids. The work runs in a
 * forked child, and its result comes back through the exit status.
 */
#include "support/local_users.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>

namespace support {

std::string whyUsersCannotBeSwitched() {
    if (::geteuid() != 0) return "running parts of a test as other users needs root (as in CI)";
    return {};
}

int runAs(LocalUser user, const std::function<int()>& part) {
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        int result = 125;
        // The user id goes last: once root is given up, the groups can no longer be changed. If
        // any step fails the part never runs and the answer is 125.
        if (::setgroups(0, nullptr) == 0 && ::setresgid(user.gid, user.gid, user.gid) == 0 &&
            ::setresuid(user.uid, user.uid, user.uid) == 0) {
            try {
                result = part();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "as user %u: %s\n", static_cast<unsigned>(user.uid), error.what());
                result = 124;
            }
        }
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // An exit status keeps eight bits, so a part returning 256 would read as 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool giveTo(LocalUser user, const std::string& path) { return ::lchown(path.c_str(), user.uid, user.gid) == 0; }

}  // namespace support
