#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sys/file_system.h"
#include "sys/posix/unique_fd.h"

namespace sys::posix {

// The folders held open as the user's own (sys::OwnFolder), each under the
// path it was opened by, so that the data-file operations on a name right
// inside one reach it through the open folder. Safe to use from several
// threads.
class HeldFolders {
public:
    HeldFolders() = default;
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;

    // Holds the open folder until the returned object goes, which must be
    // before this does.
    std::unique_ptr<OwnFolder> hold(std::string path, UniqueFd folder);
    // The folder held under exactly this path, if any; the latest one held.
    std::shared_ptr<const UniqueFd> find(std::string_view path) const;

private:
    class Held;
    struct Entry {
        std::uint64_t id;
        std::string path;
        std::shared_ptr<const UniqueFd> folder;
    };
    void release(std::uint64_t id);

    mutable std::mutex lock_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
};

}  // namespace sys::posix
