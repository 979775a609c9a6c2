// The process that forbids core dumps is no longer dumpable and may write no
// core file. Checked in a child process, so that the test runner itself stays
// as it was.
#include "sys/posix/core_dumps.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum ChildResult { kForbidden = 0, kCallFailed = 1, kStillDumpable = 2, kCoreLimitLeft = 3 };

int forbidInChild() {
    if (!sys::posix::forbidCoreDumps()) return kCallFailed;
    if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) return kStillDumpable;
    rlimit limit{};
    if (getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_cur != 0 || limit.rlim_max != 0) return kCoreLimitLeft;
    return kForbidden;
}

TEST(ForbidCoreDumps, LeavesTheProcessNonDumpableWithNoCoreLimit) {
    if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 1) GTEST_SKIP() << "the test runner is not dumpable to begin with";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(forbidInChild());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kForbidden);
}

}  // namespace
