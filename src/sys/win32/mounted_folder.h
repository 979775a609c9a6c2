#pragma once
// Folders where a volume is mounted (Disk Management's "mount in the
// following empty NTFS folder"). The folder stays when the disk is out: a
// reparse point naming the volume, which then cannot be opened, and the
// items that were on it are away, not gone.
#include <optional>
#include <string>
#include <string_view>

namespace sys::win32 {

// The volume that a mounted folder's reparse data (what
// FSCTL_GET_REPARSE_POINT gives) names, as "\\?\Volume{GUID}\"; nothing for
// a junction, which names a path, for any other kind of reparse point, and
// for data cut short.
std::optional<std::wstring> mountedVolumeFromReparseData(std::string_view data);

// Whether the folder ("\\?\" form), or a folder above it on its drive, is a
// mounted folder whose volume is not there now. False where it cannot tell.
bool onMountedFolderAway(const std::wstring& folder);

}  // namespace sys::win32
