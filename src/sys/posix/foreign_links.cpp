#include "sys/posix/foreign_links.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "sys/error_text.h"
#include "sys/posix/file_io.h"
#include "sys/posix/instance_id.h"

namespace sys::posix {
namespace {

// How long a thread trusts its last folder's verdict between two of its
// calls: long enough for a pass, whose calls on one thread follow within
// microseconds, far too short to carry a verdict from one command to the next.
constexpr std::chrono::steady_clock::duration kVerdictLife = std::chrono::milliseconds(200);

struct LastFolder {
    std::uint64_t owner = 0;
    std::string spelling;
    std::chrono::steady_clock::time_point at{};
    bool foreignLink = false;
};
thread_local LastFolder lastFolder;

std::string_view withoutTrailingSeparators(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

}  // namespace

bool mayFollowLinkOf(uid_t owner) { return owner == ::geteuid() || owner == 0; }

ForeignLinks::ForeignLinks(PosixCalls& calls) : calls_(calls), id_(newInstanceId()) {}

ForeignLinks::Found ForeignLinks::find(const std::string& path) {
    Found found;
    if (folderIsForeignLink(splitPathView(path).folder)) {
        found.refused = kLinkOfAnotherUserReason;
        return found;
    }
    // A trailing separator makes every call go through a link at the last
    // name, so the name is looked at without it; the item is then what the
    // whole path names, as before.
    const bool trailingSeparator = path.size() > 1 && path.back() == '/';
    const std::string bare = trailingSeparator ? std::string(withoutTrailingSeparators(path)) : std::string();
    if (::lstat(trailingSeparator ? bare.c_str() : path.c_str(), &found.info) != 0) {
        found.error = errno;
        return found;
    }
    const bool link = S_ISLNK(found.info.st_mode);
    if (link && !mayFollowLinkOf(found.info.st_uid)) {
        found.refused = kLinkOfAnotherUserReason;
        return found;
    }
    if (!link && !trailingSeparator) return found;
    found.links = link ? Links::Follow : Links::Refuse;
    if (::stat(path.c_str(), &found.info) != 0) found.error = errno;
    return found;
}

bool ForeignLinks::folderIsForeignLink(std::string_view folder) {
    const std::chrono::steady_clock::time_point now = calls_.now();
    LastFolder& last = lastFolder;
    if (last.owner == id_ && last.spelling == folder && now >= last.at && now - last.at <= kVerdictLife) {
        last.at = now;
        return last.foreignLink;
    }
    struct stat info {};
    last.owner = id_;
    last.spelling = folder;
    last.at = now;
    // A folder that cannot be looked at leads nowhere: the item's own read then fails.
    last.foreignLink =
        ::lstat(last.spelling.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && !mayFollowLinkOf(info.st_uid);
    return last.foreignLink;
}

}  // namespace sys::posix
