#pragma once
// Folders only their user can read: full control for the current user, the
// system and the administrators, handed down to everything made inside, and
// nothing taken over from the folder above (which on a stick or a shared
// drive may let everyone in).
#include <windows.h>

#include <string>

namespace sys::win32 {

// Creates the folder so: 0 or the system's error code.
DWORD createPrivateFolder(const std::wstring& systemPath);
// Gives a folder held open with WRITE_DAC (and what inherits from it) that
// access: 0, or the system's error code. A volume without permissions (FAT)
// counts as done.
DWORD makeHeldFolderPrivate(HANDLE folder);

}  // namespace sys::win32
