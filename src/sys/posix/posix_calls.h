#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace sys::posix {

// Whether a call goes on through a symbolic link at the path's last name.
enum class Links { Follow, Refuse };

// A name in a folder, and where it leads when it is a symbolic link.
struct FolderEntry {
    std::string name;
    std::optional<std::string> linkTarget;  // set for a symbolic link
};

// The few calls whose answers depend on the machine more than on the files:
// which file system holds a path, the reads and writes of its attribute
// stores (FAT's ioctls, extended attributes), the system's tables of mount
// points, the clock, and the steps whose order makes a replace last through
// a power cut (the write, the flush of the file, the rename, the flush of the
// folder). A seam, so that tests can play a FAT or NTFS volume on a machine
// without their drivers, keep extended attributes where the disk keeps none,
// play a disk that fails a read, give the mount tables of another machine,
// let time pass without waiting, fail a replace half-way and see what a power
// cut would keep.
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
    // getxattr (lgetxattr with Links::Refuse): the value's size, or minus
    // the errno of the failure.
    virtual long getExtendedAttribute(const std::string& path, const char* name, void* value, std::size_t size,
                                      Links links);
    // setxattr (lsetxattr with Links::Refuse), made or replaced: 0, or the
    // errno of the refusal.
    virtual int setExtendedAttribute(const std::string& path, const char* name, const void* value, std::size_t size,
                                     Links links);
    // fgetxattr and fsetxattr on an item held open, which no link or rename
    // can swap for another: as above.
    virtual long getOpenExtendedAttribute(int fd, const char* name, void* value, std::size_t size);
    virtual int setOpenExtendedAttribute(int fd, const char* name, const void* value, std::size_t size);
    virtual std::chrono::steady_clock::time_point now();

    // A file of the system's own (/etc/fstab, /proc/self/mountinfo) read to
    // its end, at most maxBytes of it; nothing when it cannot be read.
    virtual std::optional<std::string> readSystemFile(const std::string& path, std::size_t maxBytes);
    // The names in a folder, "." and ".." aside; nothing when it cannot be
    // read (a folder that is not there among others).
    virtual std::optional<std::vector<FolderEntry>> listFolder(const std::string& path);

    // openat of a name in an open folder (AT_FDCWD: a path) for the
    // program's own files, the temporary files of replaces and the lock:
    // the descriptor, or minus the errno.
    virtual int openIn(int folder, const std::string& name, int flags, mode_t mode);
    // write: 0 with the bytes moved (perhaps fewer than asked), or the errno.
    virtual int writeSome(int fd, std::string_view bytes, std::size_t& written);
    // fsync of an open file: 0, or the errno.
    virtual int flushFile(int fd);
    // renameat of one name to another, both in the open folder: 0, or the errno.
    virtual int renameItem(int folder, const std::string& from, const std::string& to);
    // Makes the names in an open folder last (creates, renames, deletes in
    // it): 0, or the errno.
    virtual int flushFolder(int folder);
    // The same for a folder by its path. One that cannot be opened or
    // flushed leaves that to the system.
    void flushFolderAt(const std::string& folder);
};

// A flush that a file system does not offer (some network and FUSE file
// systems refuse fsync of a folder): there is nothing more to make last there.
bool flushNotOffered(int error);

// The machine's own calls, shared by every file system that is given no others.
PosixCalls& systemCalls();

}  // namespace sys::posix
