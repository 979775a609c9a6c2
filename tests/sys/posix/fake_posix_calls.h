#pragma once
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sys/posix/posix_calls.h"
#include "sys/posix/stores/fat_byte_store.h"
#include "sys/posix/stores/ntfs_word_store.h"

namespace support {

// Where the fake keeps the items' extended attributes.
enum class ExtendedAttributes {
    OnTheDisk,  // the machine's own calls
    // Kept here, by item, as Linux keeps user attributes on a disk that has
    // them (ext4, tmpfs): on regular files and folders only, any value up to
    // 64 KiB. No `system.` attribute is kept.
    Here,
    // The same on an NTFS volume as ntfs-3g and ntfs3 show it: every item
    // also answers for NTFS's word (4 bytes, big-endian; ARCHIVE for a new
    // file), whose directory bit is the volume's own.
    HereOnNtfs,
    None,  // a volume that keeps none (exFAT): every call is refused as not supported
};

// The machine's calls with a clock the test moves and, when asked, a FAT
// volume played on the real disk: every path reads as vfat, and the FAT
// attribute byte of each item is kept here, as the kernel's vfat driver keeps
// it (the directory and volume-label bits are its own, a new file has
// ARCHIVE); extended attributes kept here (ExtendedAttributes); and, when
// asked, reads of an item's attribute store that fail and writes that the
// volume refuses.
class FakePosixCalls : public sys::posix::PosixCalls {
public:
    std::optional<std::int64_t> fileSystemType(const std::string& path) override {
        const std::lock_guard<std::mutex> hold(lock_);
        if (fileSystemTypeAnswer) return fileSystemTypeAnswer;
        return PosixCalls::fileSystemType(path);
    }

    int getFatAttributes(int fd, std::uint32_t& attributes) override {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return errno;
        const std::lock_guard<std::mutex> hold(lock_);
        for (const auto& [path, error] : readErrors) {
            struct stat failing {};
            if (::stat(path.c_str(), &failing) == 0 && failing.st_ino == info.st_ino) return error;
        }
        const auto stored = fatBytes_.find(info.st_ino);
        const std::uint32_t directory = S_ISDIR(info.st_mode) ? kDirectory : 0;
        attributes = (stored != fatBytes_.end() ? stored->second : (directory ? 0 : kArchive)) | directory;
        return 0;
    }

    int setFatAttributes(int fd, std::uint32_t attributes) override {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return errno;
        const std::lock_guard<std::mutex> hold(lock_);
        if (refuseFatWrites) return EPERM;
        fatBytes_[info.st_ino] = attributes & 0xFF & ~(kDirectory | kVolumeLabel);
        return 0;
    }

    long getExtendedAttribute(const std::string& path, const char* name, void* value, std::size_t size,
                              sys::posix::Links links) override {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            const auto failing = readErrors.find(path);
            if (failing != readErrors.end()) return -failing->second;
        }
        if (extendedAttributes == ExtendedAttributes::OnTheDisk)
            return PosixCalls::getExtendedAttribute(path, name, value, size, links);
        struct stat info {};
        if (const int error = statOf(path, links, info)) return -error;
        return getKept(info, name, value, size);
    }

    int setExtendedAttribute(const std::string& path, const char* name, const void* value, std::size_t size,
                             sys::posix::Links links) override {
        if (extendedAttributes == ExtendedAttributes::OnTheDisk)
            return PosixCalls::setExtendedAttribute(path, name, value, size, links);
        struct stat info {};
        if (const int error = statOf(path, links, info)) return error;
        return setKept(info, name, value, size);
    }

    long getOpenExtendedAttribute(int fd, const char* name, void* value, std::size_t size) override {
        if (extendedAttributes == ExtendedAttributes::OnTheDisk)
            return PosixCalls::getOpenExtendedAttribute(fd, name, value, size);
        struct stat info {};
        if (::fstat(fd, &info) != 0) return -errno;
        return getKept(info, name, value, size);
    }

    int setOpenExtendedAttribute(int fd, const char* name, const void* value, std::size_t size) override {
        if (extendedAttributes == ExtendedAttributes::OnTheDisk)
            return PosixCalls::setOpenExtendedAttribute(fd, name, value, size);
        struct stat info {};
        if (::fstat(fd, &info) != 0) return errno;
        return setKept(info, name, value, size);
    }

    std::chrono::steady_clock::time_point now() override {
        const std::lock_guard<std::mutex> hold(lock_);
        return now_;
    }

    void letTimePass(std::chrono::steady_clock::duration duration) {
        const std::lock_guard<std::mutex> hold(lock_);
        now_ += duration;
    }

    // The byte the FAT volume keeps for the item at the path, directory bit included.
    std::optional<std::uint32_t> fatByteOf(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        const std::lock_guard<std::mutex> hold(lock_);
        const auto stored = fatBytes_.find(info.st_ino);
        if (stored == fatBytes_.end()) return std::nullopt;
        return stored->second | (S_ISDIR(info.st_mode) ? kDirectory : 0);
    }

    // With extended attributes kept here: the value stored under the name
    // for the item at the path (a link's own when links are refused), as
    // written; nothing when none was.
    std::optional<std::string> storedAttribute(const std::string& path, const std::string& name,
                                               sys::posix::Links links = sys::posix::Links::Follow) {
        struct stat info {};
        if (statOf(path, links, info) != 0) return std::nullopt;
        const std::lock_guard<std::mutex> hold(lock_);
        const auto item = kept_.find({info.st_dev, info.st_ino});
        if (item == kept_.end()) return std::nullopt;
        const auto value = item->second.find(name);
        if (value == item->second.end()) return std::nullopt;
        return value->second;
    }
    // Everything kept here for the item at the path, by name; its FAT byte as "FAT".
    std::map<std::string, std::string> everythingStoredFor(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return {};
        const std::lock_guard<std::mutex> hold(lock_);
        std::map<std::string, std::string> stored;
        if (const auto item = kept_.find({info.st_dev, info.st_ino}); item != kept_.end()) stored = item->second;
        if (const auto fat = fatBytes_.find(info.st_ino); fat != fatBytes_.end())
            stored["FAT"] = std::to_string(fat->second);
        return stored;
    }
    // Stores a value as another program would.
    void storeAttribute(const std::string& path, const std::string& name, std::string_view value) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return;
        const std::lock_guard<std::mutex> hold(lock_);
        kept_[{info.st_dev, info.st_ino}][name] = std::string(value);
    }

    std::optional<std::int64_t> fileSystemTypeAnswer;  // nothing: the real one
    ExtendedAttributes extendedAttributes = ExtendedAttributes::OnTheDisk;
    bool refuseFatWrites = false;
    // With extended attributes kept here, their writes fail with this errno (0: none do).
    int refuseAttributeWrites = 0;
    // Reads of the attribute store of the item at each path fail with this errno.
    std::map<std::string, int> readErrors;

private:
    static constexpr std::uint32_t kDirectory = 0x10;
    static constexpr std::uint32_t kArchive = 0x20;
    static constexpr std::uint32_t kVolumeLabel = 0x08;
    static constexpr std::size_t kLargestValue = 65536;  // XATTR_SIZE_MAX
    using Item = std::pair<dev_t, ino_t>;

    static int statOf(const std::string& path, sys::posix::Links links, struct stat& info) {
        const int result =
            links == sys::posix::Links::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
        return result == 0 ? 0 : errno;
    }
    static bool isUserAttribute(const char* name) { return std::strncmp(name, "user.", 5) == 0; }
    static bool isNtfsWord(const char* name) { return std::strcmp(name, sys::posix::kNtfsWordName) == 0; }
    // Linux keeps user attributes on regular files and folders only.
    static bool keepsUserAttributes(const struct stat& info) { return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode); }

    long getKept(const struct stat& info, const char* name, void* value, std::size_t size) {
        if (extendedAttributes == ExtendedAttributes::None) return -EOPNOTSUPP;
        const bool ntfsWord = extendedAttributes == ExtendedAttributes::HereOnNtfs && isNtfsWord(name);
        if (!isUserAttribute(name) && !ntfsWord) return -EOPNOTSUPP;
        if (!ntfsWord && !keepsUserAttributes(info)) return -ENODATA;
        std::optional<std::string> kept;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            if (const auto item = kept_.find({info.st_dev, info.st_ino}); item != kept_.end())
                if (const auto found = item->second.find(name); found != item->second.end()) kept = found->second;
        }
        if (ntfsWord) {
            const std::uint32_t directory = S_ISDIR(info.st_mode) ? kDirectory : 0;
            const std::uint32_t word = kept ? bigEndian(*kept) : (directory ? 0 : kArchive);
            kept = bigEndianBytes((word & ~kDirectory) | directory);
        }
        if (!kept) return -ENODATA;
        const std::string& stored = *kept;
        if (size == 0) return static_cast<long>(stored.size());
        if (size < stored.size()) return -ERANGE;
        std::memcpy(value, stored.data(), stored.size());
        return static_cast<long>(stored.size());
    }

    int setKept(const struct stat& info, const char* name, const void* value, std::size_t size) {
        if (extendedAttributes == ExtendedAttributes::None) return EOPNOTSUPP;
        const bool ntfsWord = extendedAttributes == ExtendedAttributes::HereOnNtfs && isNtfsWord(name);
        if (!isUserAttribute(name) && !ntfsWord) return EOPNOTSUPP;
        if (!keepsUserAttributes(info)) return EPERM;
        if (ntfsWord && size != 4) return EINVAL;
        if (size > kLargestValue) return E2BIG;
        const std::lock_guard<std::mutex> hold(lock_);
        if (refuseAttributeWrites) return refuseAttributeWrites;
        kept_[{info.st_dev, info.st_ino}][name] = std::string(static_cast<const char*>(value), size);
        return 0;
    }

    static std::uint32_t bigEndian(const std::string& bytes) {
        std::uint32_t word = 0;
        for (const char byte : bytes) word = (word << 8) | static_cast<unsigned char>(byte);
        return word;
    }
    static std::string bigEndianBytes(std::uint32_t word) {
        return {static_cast<char>(word >> 24), static_cast<char>(word >> 16), static_cast<char>(word >> 8),
                static_cast<char>(word)};
    }

    std::mutex lock_;
    std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
    std::map<ino_t, std::uint32_t> fatBytes_;
    std::map<Item, std::map<std::string, std::string>> kept_;
};

}  // namespace support
