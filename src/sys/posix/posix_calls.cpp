/*
 * Wraps Linux system calls in methods that hand a failure back as a value, so callers need not
 * read errno. The forms differ and must not be mixed: some return 0 or the errno, some a size or
 * descriptor or else minus the errno, and some an empty optional that drops the reason. The
 * methods keep no state between calls, which lets one shared object serve the whole program.
 */
#include "sys/posix/posix_calls.h"

#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/xattr.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "sys/posix/unique_fd.h"

namespace sys::posix {

std::optional<std::int64_t> PosixCalls::fileSystemType(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::int64_t>(info.f_type);
}

// On failure the caller's attributes are left untouched.
int PosixCalls::getFatAttributes(int fd, std::uint32_t& attributes) {
    __u32 value = 0;
    if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &value) != 0) return errno;
    attributes = value;
    return 0;
}

// A size of 0 asks only how long the value is, and a buffer too small for it gives -ERANGE. A
// result of 0 is a success: the attribute is there with an empty value.
long PosixCalls::getExtendedAttribute(const std::string& path, const char* name, void* value, std::size_t size,
                                      Links links) {
    const ssize_t read = links == Links::Follow ? ::getxattr(path.c_str(), name, value, size)
                                                : ::lgetxattr(path.c_str(), name, value, size);
    return read < 0 ? -errno : static_cast<long>(read);
}

int PosixCalls::setExtendedAttribute(const std::string& path, const char* name, const void* value, std::size_t size,
                                     Links links) {
    const int result = links == Links::Follow ? ::setxattr(path.c_str(), name, value, size, 0)
                                              : ::lsetxattr(path.c_str(), name, value, size, 0);
    return result == 0 ? 0 : errno;
}

long PosixCalls::getOpenExtendedAttribute(int fd, const char* name, void* value, std::size_t size) {
    const ssize_t read = ::fgetxattr(fd, name, value, size);
    return read < 0 ? -errno : static_cast<long>(read);
}

int PosixCalls::setOpenExtendedAttribute(int fd, const char* name, const void* value, std::size_t size) {
    return ::fsetxattr(fd, name, value, size, 0) == 0 ? 0 : errno;
}

int PosixCalls::setFatAttributes(int fd, std::uint32_t attributes) {
    const __u32 value = attributes;
    return ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &value) == 0 ? 0 : errno;
}

std::chrono::steady_clock::time_point PosixCalls::now() {
    // Asked on every call of a pass; a pause of seconds needs no finer clock
    // than the coarse one, which costs a fraction of the precise one.
    struct timespec time {};
    // On Linux the steady clock and the coarse one count from the same start, so times from either
    // branch can be compared.
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &time) != 0) return std::chrono::steady_clock::now();
    return std::chrono::steady_clock::time_point(std::chrono::seconds(time.tv_sec) +
                                                 std::chrono::nanoseconds(time.tv_nsec));
}

std::optional<std::string> PosixCalls::readSystemFile(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK keeps the open from waiting should the path name a FIFO, and O_NOCTTY keeps a
    // terminal from becoming the program's own.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    // A file of the kernel's tells no size: it is read to its end.
    std::string text;
    char buffer[8192];
    while (text.size() < maxBytes) {
        // The request shrinks near the limit: with maxBytes 10000 and 8192 bytes already read, at
        // most 1808 more are asked for. Longer text is cut there, and the result does not tell.
        const ssize_t got = ::read(fd.get(), buffer, std::min(sizeof buffer, maxBytes - text.size()));
        if (got == 0) break;
        // A signal before any byte arrived only means asking again. Any other error drops what was
        // read so far, so that part of a table is not taken for the whole.
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

std::optional<std::vector<FolderEntry>> PosixCalls::listFolder(const std::string& path) {
    // Closes the folder on every way out; the deleter is not run for a null pointer.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path.c_str()), &::closedir);
    if (!folder) return std::nullopt;
    // This descriptor belongs to the DIR and goes with it, so it must not be closed here.
    const int fd = ::dirfd(folder.get());
    std::vector<FolderEntry> entries;
    while (const dirent* entry = ::readdir(folder.get())) {
        // Copied, since the next readdir may overwrite the entry.
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        FolderEntry found{name, std::nullopt};
        struct stat info {};
        // Some file systems leave the type unknown; only then is a status read spent on the name.
        const bool isLink = entry->d_type == DT_LNK ||
                            (entry->d_type == DT_UNKNOWN &&
                             ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode));
        if (isLink) {
            char target[4096];
            const ssize_t size = ::readlinkat(fd, name.c_str(), target, sizeof target);
            // A link that cannot be read still counts as a link, with an empty target instead of
            // none. readlinkat adds no NUL, so the size has to be given.
            found.linkTarget = size < 0 ? std::string() : std::string(target, static_cast<std::size_t>(size));
        }
        entries.push_back(std::move(found));
    }
    return entries;
}

// The mode matters only when the flags create a file, and the umask still applies to it.
int PosixCalls::openIn(int folder, const std::string& name, int flags, mode_t mode) {
    const int fd = ::openat(folder, name.c_str(), flags, mode);
    return fd < 0 ? -errno : fd;
}

// One write and no retry: the caller loops until all bytes are out and handles EINTR itself. The
// count is set only on success.
int PosixCalls::writeSome(int fd, std::string_view bytes, std::size_t& written) {
    const ssize_t moved = ::write(fd, bytes.data(), bytes.size());
    if (moved < 0) return errno;
    written = static_cast<std::size_t>(moved);
    return 0;
}

int PosixCalls::flushFile(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

// An item already named by the second name is replaced in one step, so that name is never missing
// in between.
int PosixCalls::renameItem(int folder, const std::string& from, const std::string& to) {
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : errno;
}

// The folder must be open for reading: fsync on an O_PATH descriptor fails with EBADF.
int PosixCalls::flushFolder(int folder) { return ::fsync(folder) == 0 ? 0 : errno; }

void PosixCalls::flushFolderAt(const std::string& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Goes through the virtual method, so a derived class sees this flush as well.
    if (fd.valid()) flushFolder(fd.get());
}

bool flushNotOffered(int error) {
    // Errors of the disk itself, such as EIO, are not in this list and remain failures for the
    // caller.
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

PosixCalls& systemCalls() {
    // Built once at the first call, even if several threads make it together.
    static PosixCalls calls;
    return calls;
}

}  // namespace sys::posix
