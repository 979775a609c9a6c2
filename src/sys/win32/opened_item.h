#pragma once
// What an item opened as itself (FILE_FLAG_OPEN_REPARSE_POINT) turned out to
// be. Whoever can write a folder the user works in can put a link there, and
// an item reached through his link would be whatever he chose.
#include <windows.h>

#include <optional>
#include <string>

namespace sys::win32 {

struct OpenedItem {
    DWORD error = 0;  // 0, or why the handle could not tell
    DWORD attributes = 0;
    DWORD reparseTag = 0;

    bool isDirectory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // A junction or a symbolic link: a name for another item. Other reparse
    // points (a sync client's placeholder, a deduplicated file) are the item
    // itself, which a filter serves.
    bool isLink() const {
        return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparseTag);
    }
    bool isServedByAFilter() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !isLink(); }
};

OpenedItem describeOpened(HANDLE item);

// The path the system gives the open item now ("\\?\C:\..."), links and
// short names resolved; nothing where the volume cannot say (some network
// file systems).
std::optional<std::wstring> finalPathOf(HANDLE item);

// Whether the item open is not the one at the name asked for, but what a link
// there names: Wine 8.0 opens the target of a Unix symbolic link even when
// asked for the link itself, and shows no reparse point on the handle. The
// handle's own path then lies elsewhere than the folder's path and the name.
// False where a path cannot be had: on Windows describeOpened tells.
bool reachedThroughALink(HANDLE item, const std::wstring& systemPath);

// Whether two open handles are one item (volume and file index).
bool sameItem(HANDLE first, HANDLE second);

}  // namespace sys::win32
