/*
 * Answers questions about an item from its open handle, which stays on that item even if its name
 * is given to another meanwhile. The handles passed in are borrowed and stay open. finalPathOf
 * supplies both sides of the comparison that reachedThroughALink makes, so the two paths have the
 * same normalized form.
 */
#include "sys/win32/opened_item.h"

#include "sys/win32/file_handle.h"

namespace sys::win32 {

OpenedItem describeOpened(HANDLE item) {
    OpenedItem opened;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (::GetFileInformationByHandleEx(item, FileAttributeTagInfo, &tag, sizeof tag)) {
        opened.attributes = tag.FileAttributes;
        opened.reparseTag = tag.ReparseTag;
        return opened;
    }
    // A volume that keeps no tags: a reparse point of unknown kind there
    // counts as a link, which is refused rather than followed.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(item, &information)) {
        opened.error = ::GetLastError();
        return opened;
    }
    opened.attributes = information.dwFileAttributes;
    // Plain files and folders get this tag too, but isLink heeds it only when the attributes say
    // reparse point.
    opened.reparseTag = IO_REPARSE_TAG_SYMLINK;
    return opened;
}

std::optional<std::wstring> finalPathOf(HANDLE item) {
    std::wstring path(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(item, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0) return std::nullopt;
        // On success the length leaves out the terminating null, otherwise the size needed counts
        // it: a path of 300 characters gives 301 for the first buffer, then 300, which is less
        // than 301 and ends the loop.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);  // the size needed, its end included
    }
}

bool reachedThroughALink(HANDLE item, const std::wstring& systemPath) {
    const std::size_t cut = systemPath.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut + 1 == systemPath.size()) return false;
    std::wstring folderPath = systemPath.substr(0, cut);
    if (folderPath.ends_with(L':')) folderPath.push_back(L'\\');  // a drive's root
    // Links above the item are followed here, so they resolve alike in both paths and only the
    // last name can make them differ.
    const UniqueFileHandle folder(::CreateFileW(folderPath.c_str(), FILE_READ_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) return false;
    std::optional<std::wstring> expected = finalPathOf(folder.get());
    const std::optional<std::wstring> found = finalPathOf(item);
    if (!expected || !found) return false;
    if (!expected->ends_with(L'\\')) expected->push_back(L'\\');
    expected->append(systemPath, cut + 1);
    // Case is ignored, since the name asked for may be spelled in another case than the stored
    // one.
    return ::CompareStringOrdinal(expected->c_str(), static_cast<int>(expected->size()), found->c_str(),
                                  static_cast<int>(found->size()), TRUE) != CSTR_EQUAL;
}

// A failed query also gives false, so false does not prove two different items.
bool sameItem(HANDLE first, HANDLE second) {
    BY_HANDLE_FILE_INFORMATION one{}, other{};
    return ::GetFileInformationByHandle(first, &one) && ::GetFileInformationByHandle(second, &other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
           one.nFileIndexLow == other.nFileIndexLow;
}

}  // namespace sys::win32
