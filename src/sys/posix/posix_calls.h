#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sys::posix {

// The few calls whose answers depend on the machine more than on the files:
// which file system holds a path, the reads of its attribute stores (FAT's
// ioctls, extended attributes), and the clock. A seam, so that tests can play
// a FAT volume on a machine without a FAT driver, a disk that fails a read,
// and let time pass without waiting.
class PosixCalls {
public:
    virtual ~PosixCalls() = default;

    // statfs's f_type for the file system that holds the path; nothing when
    // it cannot be told.
    virtual std::optional<std::int64_t> fileSystemType(const std::string& path);
    // FAT_IOCTL_GET_ATTRIBUTES / FAT_IOCTL_SET_ATTRIBUTES on an open item:
    // 0, or the errno of the failure.
    virtual int getFatAttributes(int fd, std::uint32_t& attributes);
    virtual int setFatAttributes(int fd, std::uint32_t attributes);
    // getxattr: the value's size, or minus the errno of the failure.
    virtual long getExtendedAttribute(const std::string& path, const char* name, void* value, std::size_t size);
    virtual std::chrono::steady_clock::time_point now();
};

// The machine's own calls, shared by every file system that is given no others.
PosixCalls& systemCalls();

}  // namespace sys::posix
