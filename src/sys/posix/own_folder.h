#pragma once
#include <string>

#include "sys/posix/posix_calls.h"
#include "sys/posix/unique_fd.h"

namespace sys::posix {

struct OpenedOwnFolder {
    UniqueFd folder;                // when it is the user's own, and private now
    int error = 0;                  // else the errno of a call that failed,
    const char* refused = nullptr;  // or why it is not the user's to use
};

// Opens the folder at the path when it is the user's own: owned by this
// user (on a volume that keeps no owners, FAT or exFAT, any folder), and
// reached through no link but one the user owns. It is then made private:
// readable, writable and searchable by its owner alone; a read-only medium,
// whose folder nobody can change, is taken as it is.
OpenedOwnFolder openUsersOwnFolder(PosixCalls& calls, const std::string& path);

}  // namespace sys::posix
