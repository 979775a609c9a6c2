#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

#include "sys/posix/posix_calls.h"
#include "sys/posix/unique_fd.h"

// The temporary files of atomic replaces: their one name scheme, and the
// removal of those that killed programs left behind.
namespace sys::posix {

// A new file beside a target in an open folder, named "." + the target's
// name + ".deduvuvu-" and six letters or digits; removed again unless it was
// renamed into place. It is made with O_EXCL | O_NOFOLLOW, so that nothing
// another user put at that name (a link to a file of the user's) is ever
// opened, and held under an flock for as long as its maker lives, so that
// another replace cleaning the folder never takes a file that is still being
// written. The folder must stay open while this lives.
class TemporaryFile {
public:
    TemporaryFile(PosixCalls& calls, int folder, std::string_view targetName, mode_t mode);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    // When it could not be made: the errno, else 0.
    int creationError() const { return creationError_; }
    // Its name in the folder.
    const std::string& name() const { return name_; }
    int fd() const { return fd_.get(); }
    // The same open file, held past close() for its lock: -1 when it could
    // not be had.
    int heldFd() const { return lock_.get(); }
    // Closes the written descriptor; the lock stays until the file is kept or gone.
    int close() { return fd_.close(); }
    // Renamed into place: no longer ours to remove.
    void keep() { kept_ = true; }

private:
    int folder_;
    std::string name_;
    UniqueFd fd_;
    UniqueFd lock_;  // the same open file as fd_, holding the flock past its close
    int creationError_ = 0;
    bool kept_ = false;
};

// Removes from the target's folder the temporary files that replaces killed
// before their rename left: any of TemporaryFile's that nobody holds, an
// earlier version's of the target ("." + name + "." and six letters or
// digits) and an earlier version's of a `.hidden` list (".hidden." + pid +
// "." + counter). Only regular files of exactly these names. Best effort.
void removeLeftTemporaries(int folder, std::string_view targetName);

}  // namespace sys::posix
