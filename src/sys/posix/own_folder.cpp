#include "sys/posix/own_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "sys/error_text.h"
#include "sys/posix/file_io.h"

namespace sys::posix {
namespace {

constexpr std::int64_t kFatType = 0x4d44;        // MSDOS_SUPER_MAGIC: vfat, msdos
constexpr std::int64_t kExfatType = 0x2011BAB0;  // EXFAT_SUPER_MAGIC
constexpr mode_t kPrivateFolder = S_IRWXU;

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// Asked of the open folder itself (through /proc), never of a path that may
// by now name another; where that cannot be asked, owners count.
bool keepsNoOwners(PosixCalls& calls, int folder) {
    const std::optional<std::int64_t> type = calls.fileSystemType("/proc/self/fd/" + std::to_string(folder));
    return type == kFatType || type == kExfatType;
}

// What the link held open names, read from that very link: a link swapped
// in after it was looked at is never the one read.
std::optional<std::string> linkTarget(int link) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t size = ::readlinkat(link, "", target.data(), target.size());
        if (size < 0) return std::nullopt;
        if (static_cast<std::size_t>(size) < target.size()) {
            target.resize(static_cast<std::size_t>(size));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

OpenedOwnFolder failed(int error) {
    OpenedOwnFolder opened;
    opened.error = error;
    return opened;
}

OpenedOwnFolder refused(const char* reason) {
    OpenedOwnFolder opened;
    opened.refused = reason;
    return opened;
}

// The folder at the path, or the folder that a link of the user's own there
// names; anything else there is refused.
OpenedOwnFolder openFolderOrOwnLink(const std::string& path) {
    UniqueFd folder(::open(path.c_str(), kOpenFolder));
    if (folder.valid()) return {std::move(folder)};
    if (errno != ELOOP && errno != ENOTDIR) return failed(errno);

    const UniqueFd item(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!item.valid() || ::fstat(item.get(), &info) != 0) return failed(errno);
    if (!S_ISLNK(info.st_mode)) return refused(kNotAFolderReason);
    if (info.st_uid != ::geteuid()) return refused(kLinkOfAnotherUserReason);
    const std::optional<std::string> target = linkTarget(item.get());
    if (!target) return failed(errno);
    // A relative target is read from the link's own folder; a link to a link
    // is not gone through.
    const std::string named = target->starts_with('/') ? *target : pathIn(splitPath(path).folder, *target);
    folder = UniqueFd(::open(named.c_str(), kOpenFolder));
    if (!folder.valid()) return errno == ELOOP ? refused(kLinkRefusedReason) : failed(errno);
    return {std::move(folder)};
}

}  // namespace

OpenedOwnFolder openUsersOwnFolder(PosixCalls& calls, const std::string& path) {
    OpenedOwnFolder opened = openFolderOrOwnLink(path);
    if (!opened.folder.valid()) return opened;
    const int fd = opened.folder.get();
    struct stat info {};
    if (::fstat(fd, &info) != 0) return failed(errno);
    if (keepsNoOwners(calls, fd)) return opened;
    if (info.st_uid != ::geteuid()) return refused(kFolderOfAnotherUserReason);
    if ((info.st_mode & 07777) != kPrivateFolder && ::fchmod(fd, kPrivateFolder) != 0 && errno != EROFS)
        return failed(errno);
    return opened;
}

}  // namespace sys::posix
