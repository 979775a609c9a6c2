#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "sys/attributes.h"
#include "sys/posix/idle_expiry.h"
#include "sys/posix/posix_calls.h"
#include "sys/posix/short_lock.h"

namespace sys::posix {

// Where a volume keeps the attribute word.
enum class AttributeStore {
    DosAttrib,  // the `user.DOSATTRIB` extended attribute that Samba and Wine read
    NtfsWord,   // NTFS's own word, `system.ntfs_attrib_be` (ntfs-3g, ntfs3)
    FatByte,    // FAT's own attribute byte, through its ioctls (vfat)
};

inline constexpr std::int64_t kFatFileSystemType = 0x4d44;  // MSDOS_SUPER_MAGIC, vfat's and msdos's
inline constexpr const char* kNtfsWordName = "system.ntfs_attrib_be";

// FAT by the file system's type; NTFS where the item answers for NTFS's own
// word (ntfs-3g shows as FUSE, so its type alone cannot tell); else the
// extended attribute.
AttributeStore chooseAttributeStore(std::optional<std::int64_t> fileSystemType, bool answersNtfsWord);

// The word of an item wherever its volume keeps it. The store is chosen once
// per volume (device number) and pass, so that reading a word costs what one
// attribute read costs. Safe to use from several threads.
class VolumeWords {
public:
    explicit VolumeWords(PosixCalls& calls);

    // info: the item's status, which the caller has read anyway. With
    // Links::Refuse a link at the path's last name is not followed (the
    // caller found none there): one put there since then is not gone
    // through, and the read or write fails instead.
    AttributeStore storeOf(const std::string& path, const struct stat& info, Links links);
    // What an item's store holds: the word as stored (the directory bit not
    // yet fixed), none (no word stored, or a volume that keeps none), or the
    // errno of a read that failed otherwise (an I/O error, a timeout, access
    // denied), after which the item's state cannot be told.
    struct WordRead {
        std::optional<AttributeWord> word;
        int error = 0;
    };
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
    std::unordered_map<dev_t, AttributeStore> stores_;
};

}  // namespace sys::posix
