#include "sys/posix/volume_words.h"

#include <chrono>

#include "sys/posix/instance_id.h"
#include "sys/posix/stores/attribute_store_table.h"

namespace sys::posix {

VolumeWords::VolumeWords(PosixCalls& calls) : calls_(calls), id_(newInstanceId()) {}

namespace {

// Each thread's last answer: a pass meets one volume line after line, and
// asks no lock for it. It stands while that thread's calls follow one
// another, as the shared cache does.
struct LastVolume {
    std::uint64_t cache = 0;
    dev_t device = 0;
    std::chrono::steady_clock::time_point at{};
    const AttributeStore* store = nullptr;
};
thread_local LastVolume lastVolume;

}  // namespace

const AttributeStore& VolumeWords::storeOf(const std::string& path, const struct stat& info, Links links) {
    const std::chrono::steady_clock::time_point now = calls_.now();
    const bool expired = cacheExpiry_.expiredAt(now);
    LastVolume& last = lastVolume;
    if (!expired && last.cache == id_ && last.device == info.st_dev && now >= last.at &&
        now - last.at <= IdleExpiry::kIdleLimit) {
        last.at = now;
        return *last.store;
    }
    const AttributeStore* known = nullptr;
    {
        const std::lock_guard<ShortLock> hold(lock_);
        if (expired) stores_.clear();
        const auto found = stores_.find(info.st_dev);
        if (found != stores_.end()) known = found->second;
    }
    if (!known) {
        // Asked outside the lock: a slow volume does not hold up the others.
        // Two threads that meet a new volume at once both ask, and agree.
        known = &chooseAttributeStore(calls_, path, links);
        const std::lock_guard<ShortLock> hold(lock_);
        stores_[info.st_dev] = known;
    }
    last = {id_, info.st_dev, now, known};
    return *known;
}

VolumeWords::WordRead VolumeWords::read(const std::string& path, const struct stat& info, Links links) {
    return storeOf(path, info, links).read(calls_, path, links);
}

int VolumeWords::write(const std::string& path, const struct stat& info, AttributeWord word, Links links) {
    return storeOf(path, info, links).write(calls_, path, S_ISDIR(info.st_mode), word, links);
}

int VolumeWords::writeOpen(int fd, const std::string& path, const struct stat& info, AttributeWord word) {
    // The store is asked of the open item's own volume, whatever the name now leads to.
    return storeOf(path, info, Links::Refuse).writeOpen(calls_, fd, S_ISDIR(info.st_mode), word);
}

}  // namespace sys::posix
