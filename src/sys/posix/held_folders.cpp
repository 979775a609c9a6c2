#include "sys/posix/held_folders.h"

#include <algorithm>
#include <utility>

namespace sys::posix {

class HeldFolders::Held : public OwnFolder {
public:
    Held(HeldFolders& folders, std::uint64_t id) : folders_(folders), id_(id) {}
    ~Held() override { folders_.release(id_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    HeldFolders& folders_;
    const std::uint64_t id_;
};

std::unique_ptr<OwnFolder> HeldFolders::hold(std::string path, UniqueFd folder) {
    const std::lock_guard<std::mutex> guard(lock_);
    const std::uint64_t id = nextId_++;
    entries_.push_back({id, std::move(path), std::make_shared<const UniqueFd>(std::move(folder))});
    return std::make_unique<Held>(*this, id);
}

std::shared_ptr<const UniqueFd> HeldFolders::find(std::string_view path) const {
    const std::lock_guard<std::mutex> guard(lock_);
    const auto found =
        std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& entry) { return entry.path == path; });
    return found == entries_.rend() ? nullptr : found->folder;
}

void HeldFolders::release(std::uint64_t id) {
    const std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(entries_, [&](const Entry& entry) { return entry.id == id; });
}

}  // namespace sys::posix
