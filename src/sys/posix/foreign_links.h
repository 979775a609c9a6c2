#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "sys/posix/posix_calls.h"

namespace sys::posix {

// Whether the program may go through a symbolic link that this user owns:
// the user's own, or the system administrator's (the links of a system's
// own layout). Whoever else can write a folder the user works in could,
// through a link of his, point a listed item at any item of the user's.
bool mayFollowLinkOf(uid_t owner);

// Finds an item for a read or a write of its word without going through a
// link of another user's, at the item itself or at the folder that holds
// it: one status read on the ordinary path (lstat), a second only where the
// item is a link the program may follow. The holding folder's own verdict
// is kept by each thread while its calls follow one another, as a pass
// meets one folder for many lines in a row. Safe to use from several threads.
class ForeignLinks {
public:
    explicit ForeignLinks(PosixCalls& calls);

    struct Found {
        int error = 0;                  // the errno of the status read that failed
        const char* refused = nullptr;  // a link of another user's is in the way: why
        struct stat info {};            // the item, through a link that may be followed
        Links links = Links::Refuse;    // Follow when the item is such a link
        bool ok() const { return error == 0 && refused == nullptr; }
    };
    Found find(const std::string& path);

private:
    bool folderIsForeignLink(std::string_view folder);

    PosixCalls& calls_;
    const std::uint64_t id_;
};

}  // namespace sys::posix
