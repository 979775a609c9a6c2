#pragma once
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "sys/posix/posix_calls.h"

namespace support {

// The machine's calls with a clock the test moves and, when asked, a FAT
// volume played on the real disk: every path reads as vfat, and the FAT
// attribute byte of each item is kept here, as the kernel's vfat driver keeps
// it (the directory and volume-label bits are its own, a new file has
// ARCHIVE); and, when asked, reads of an item's attribute store that fail.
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

    long getExtendedAttribute(const std::string& path, const char* name, void* value, std::size_t size,
                              sys::posix::Links links) override {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            const auto failing = readErrors.find(path);
            if (failing != readErrors.end()) return -failing->second;
        }
        return PosixCalls::getExtendedAttribute(path, name, value, size, links);
    }

    int setFatAttributes(int fd, std::uint32_t attributes) override {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return errno;
        const std::lock_guard<std::mutex> hold(lock_);
        if (refuseFatWrites) return EPERM;
        fatBytes_[info.st_ino] = attributes & 0xFF & ~(kDirectory | kVolumeLabel);
        return 0;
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

    std::optional<std::int64_t> fileSystemTypeAnswer;  // nothing: the real one
    bool refuseFatWrites = false;
    // Reads of the attribute store of the item at each path fail with this errno.
    std::map<std::string, int> readErrors;

private:
    static constexpr std::uint32_t kDirectory = 0x10;
    static constexpr std::uint32_t kArchive = 0x20;
    static constexpr std::uint32_t kVolumeLabel = 0x08;

    std::mutex lock_;
    std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
    std::map<ino_t, std::uint32_t> fatBytes_;
};

}  // namespace support
