#pragma once
// Whose an item is. A folder someone else made or owns, in a folder he can
// write, could hand him what the program keeps there.
#include <windows.h>

#include <vector>

namespace sys::win32 {

// The user the program runs as, and whether the Administrators group is his.
struct CurrentUser {
    std::vector<BYTE> sid;
    bool administrator = false;
};

// From the token the calling thread acts with (its own while it impersonates,
// else the process's): 0 or the system's error code. An administrator whose
// program runs without elevation holds the group for denying only; he is
// still one of them, and what he made elevated is owned by the group.
DWORD readCurrentUser(CurrentUser& user);

// Whether an item with this owner is the user's own: owned by him, or by the
// Administrators group when he is one of them. No other group counts: anyone
// may be in Everyone or Users.
bool isUsersOwn(PSID owner, const CurrentUser& user);

// The owner the volume keeps for an item open with READ_CONTROL: 0 or the
// system's error code.
DWORD ownerOf(HANDLE item, std::vector<BYTE>& owner);

}  // namespace sys::win32
