#pragma once
// Where a junction or a symbolic link leads, read from the link itself, so
// that each link on the way can be judged before it is followed.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace sys::win32 {

// The path that a link's reparse data (what FSCTL_GET_REPARSE_POINT gives)
// names, in the "\\?\" form: a junction's or an absolute symbolic link's
// target as it stands, a relative symbolic link's resolved against the
// folder that holds the link (linkPath, in the "\\?\" form). Nothing for
// data that is cut short, of another kind of reparse point, or that names
// something else than a path on a drive or a share.
std::optional<std::wstring> linkTargetFromReparseData(std::string_view data, const std::wstring& linkPath);

// The same, read from a link open as itself: 0 or the system's error code
// (ERROR_NOT_SUPPORTED when it names no path the program can follow).
DWORD readLinkTarget(HANDLE link, const std::wstring& linkPath, std::wstring& target);

}  // namespace sys::win32
