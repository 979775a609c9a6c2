#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "sys/posix/posix_calls.h"

namespace sys::posix {

// Where volumes belong and where they are mounted now, to tell an item
// whose volume is away (a stick pulled out, its mount point left empty)
// from one that is gone. A mount point is a folder that /etc/fstab names,
// or a systemd mount or automount unit that the administrator made or
// enabled or that systemd made (/etc/systemd/system, its .wants and
// .requires folders, /run/systemd), or one that this object saw mounted.
// The units that packages ship without enabling them (/lib/systemd/system)
// do not count: Debian's tmp.mount names /tmp, where nothing is mounted.
// What is mounted now is what /proc/self/mountinfo lists, or, where it
// cannot be read, a folder on another device than the one above it. Every
// table is read through the calls, so that tests can give another
// machine's. Safe to use from several threads.
class MountPoints {
public:
    explicit MountPoints(PosixCalls& calls) : calls_(calls) {}

    // Within a batch (a pass, an undo) the tables are read once: what is
    // mounted at its start, and what the system names when first asked.
    // The start of the outermost batch also notes every mount point then
    // mounted as seen, for the rest of the run. The kernel's table is read
    // on a waiting thread of the process's pool while the batch goes on,
    // and waited for where it is needed (a volume asked about, the end).
    void beginBatch();
    void endBatch();

    // Whether the folder (one that is there), or a folder above it, is a
    // mount point with nothing mounted on it now. The root never is.
    bool volumeAway(const std::string& folder);

private:
    using Mounted = std::optional<std::set<std::string>>;  // nothing: mountinfo cannot be read
    struct Snapshot {
        Mounted mounted;
        std::optional<std::set<std::string>> named;  // read when first needed
    };
    class Reading;

    Mounted readMounted();  // notes what it finds as seen
    std::set<std::string> readNamed();
    bool mountedNow(const Snapshot& snapshot, const std::string& point) const;
    // The batch's table, once its reading is done; noted as seen.
    void takeBatchTable();

    PosixCalls& calls_;
    std::mutex lock_;
    int batches_ = 0;
    Snapshot batchSnapshot_;            // while a batch runs
    std::shared_ptr<Reading> reading_;  // the batch's table, being read
    std::set<std::string> seen_;
};

}  // namespace sys::posix
