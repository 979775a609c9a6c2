#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

namespace support {

// Two unprivileged local users of one machine, no accounts needed: the user
// the program runs for, and another who can write some folder the user works
// in. Their files are owned by these ids.
struct LocalUser {
    uid_t uid;
    gid_t gid;
};
inline constexpr LocalUser kTheUser{61001, 61001};
inline constexpr LocalUser kAnotherUser{61002, 61002};

// Why parts of a test cannot be run as these users here, or empty when they
// can: only root can take another user's ids.
std::string whyUsersCannotBeSwitched();

// Runs the part in a child process with the user's ids and no other groups,
// as that user would: the answer is the part's result (0 for success, by the
// test's own convention), or -1 when the child did not end normally. The
// part must not use the test framework's checks, which would not reach the
// parent.
int runAs(LocalUser user, const std::function<int()>& part);

// Gives the item (a link itself, not what it names) to the user.
bool giveTo(LocalUser user, const std::string& path);

}  // namespace support
