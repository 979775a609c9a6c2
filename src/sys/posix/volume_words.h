#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "sys/attributes.h"
#include "sys/posix/idle_expiry.h"
#include "sys/posix/posix_calls.h"
#include "sys/posix/short_lock.h"
#include "sys/posix/stores/attribute_store.h"

namespace sys::posix {

// The word of an item wherever its volume keeps it. The store
// (stores/attribute_store_table.h) is chosen once per volume (device number)
// and pass, so that reading a word costs what one attribute read costs. Safe
// to use from several threads.
class VolumeWords {
public:
    explicit VolumeWords(PosixCalls& calls);

    // info: the item's status, which the caller has read anyway. With
    // Links::Refuse a link at the path's last name is not followed (the
    // caller found none there): one put there since then is not gone
    // through, and the read or write fails instead.
    const AttributeStore& storeOf(const std::string& path, const struct stat& info, Links links);
    // What an item's store holds (StoredWord).
    using WordRead = StoredWord;
    WordRead read(const std::string& path, const struct stat& info, Links links);
    // Replaces the whole word: 0, or the errno of the volume's refusal.
    int write(const std::string& path, const struct stat& info, AttributeWord word, Links links);
    // The same on an item the caller holds open, which no link or rename
    // can swap for another: path is only where to ask which store its
    // volume uses.
    int writeOpen(int fd, const std::string& path, const struct stat& info, AttributeWord word);

private:
    PosixCalls& calls_;
    const std::uint64_t id_;
    IdleExpiry cacheExpiry_;
    ShortLock lock_;
    std::unordered_map<dev_t, const AttributeStore*> stores_;
};

}  // namespace sys::posix
