#include "sys/win32/own_folder.h"

#include <windows.h>

#include <vector>

#include "sys/error_text.h"
#include "sys/system_error.h"
#include "sys/win32/current_user.h"
#include "sys/win32/error_reason.h"
#include "sys/win32/held_folder.h"
#include "sys/win32/link_target.h"
#include "sys/win32/long_path.h"
#include "sys/win32/opened_item.h"
#include "sys/win32/private_folder.h"

namespace sys::win32 {
namespace {

// More links in a row than this are not followed.
constexpr int kLinksFollowed = 8;

struct OpenedFolder {
    UniqueFileHandle handle;
    bool mayChangeAccess = false;
    DWORD error = 0;
};

// The item at the path opened as itself (a link as the link), sharing
// reading and writing but not deletion: so held, nobody can rename or remove
// it. It is opened to read its content, not only its attributes: a handle
// that reads no data, writes none and deletes nothing binds no one else to
// its sharing. With WRITE_DAC where the user may change its access, else
// without, so that a folder he may not change is still judged.
OpenedFolder openAsItself(const std::wstring& path) {
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    constexpr DWORD kFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    OpenedFolder opened;
    opened.handle.reset(
        ::CreateFileW(path.c_str(), GENERIC_READ | WRITE_DAC, kShare, nullptr, OPEN_EXISTING, kFlags, nullptr));
    if (opened.handle) {
        opened.mayChangeAccess = true;
        return opened;
    }
    opened.error = ::GetLastError();
    if (opened.error != ERROR_ACCESS_DENIED) return opened;
    opened.handle.reset(::CreateFileW(path.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING, kFlags, nullptr));
    opened.error = opened.handle ? 0 : ::GetLastError();
    return opened;
}

// FAT and exFAT keep neither owners nor access lists: there any folder is
// taken, as everyone may do anything on such a volume anyway. A volume that
// cannot say is judged.
bool volumeKeepsOwners(HANDLE item) {
    DWORD flags = 0;
    if (!::GetVolumeInformationByHandleW(item, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return true;
    return (flags & FILE_PERSISTENT_ACLS) != 0;
}

}  // namespace

std::unique_ptr<OwnFolder> openOwnFolder(const std::u16string& path, const std::shared_ptr<FolderRoutes>& routes) {
    const auto refuse = [&](const std::string& reason) {
        throw SystemError(fileErrorText(FileOperation::OpenFolder, path, reason));
    };
    CurrentUser user;
    if (const DWORD error = readCurrentUser(user)) refuse(errorReason(error));
    const std::wstring asked = systemPath(path);
    std::wstring at = asked;
    for (int links = 0;; ++links) {
        OpenedFolder opened = openAsItself(at);
        if (!opened.handle) refuse(errorReason(opened.error));
        const HANDLE item = opened.handle.get();
        const OpenedItem kind = describeOpened(item);
        if (kind.error) refuse(errorReason(kind.error));
        const bool keepsOwners = volumeKeepsOwners(item);
        bool own = true;
        if (keepsOwners) {
            std::vector<BYTE> owner;
            if (const DWORD error = ownerOf(item, owner)) refuse(errorReason(error));
            own = isUsersOwn(owner.empty() ? nullptr : owner.data(), user);
        }
        if (kind.isLink()) {
            // Another user's link could name any folder of the user's.
            if (!own) refuse(kLinkOfAnotherUserReason);
            if (links == kLinksFollowed) refuse(errorReason(ERROR_CANT_RESOLVE_FILENAME));
            std::wstring target;
            if (const DWORD error = readLinkTarget(item, at, target)) refuse(errorReason(error));
            at = std::move(target);
            continue;
        }
        // Wine opened what a Unix link names, and shows nothing of the link:
        // whose it is cannot be told, so it is not taken.
        if (reachedThroughALink(item, at)) refuse(kLinkOfAnotherUserReason);
        if (!kind.isDirectory()) refuse(kNotAFolderReason);
        if (!own) refuse(kFolderOfAnotherUserReason);
        if (keepsOwners) {
            if (!opened.mayChangeAccess) refuse(errorReason(ERROR_ACCESS_DENIED));
            if (const DWORD error = makeHeldFolderPrivate(item)) refuse(errorReason(error));
        }
        if (links == 0) return std::make_unique<HeldFolder>(std::move(opened.handle));
        // Its own path, with no link on the way, where the volume tells it.
        std::wstring reached = finalPathOf(item).value_or(at);
        return std::make_unique<HeldFolder>(std::move(opened.handle), routes, asked, std::move(reached));
    }
}

}  // namespace sys::win32
