/*
 * Gives tests a scratch folder on the real disk and a way to see what is left in it. TempFolder
 * makes the folder in its constructor; its destructor deletes the tree from the bottom up through
 * prefixed paths, so long paths and names with a trailing dot can be removed too. folderListing
 * reads one level with a similar search loop and returns plain names, ready to compare with a
 * sorted expected list.
 */
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sys/win32/long_path.h"
#include "sys/win32/wide.h"

namespace testing_win32 {

// A fresh folder under the system's temporary folder, removed with all it
// holds (however deep) when the test ends.
class TempFolder {
public:
    TempFolder() {
        wchar_t base[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // folders of one program apart: ...-4242-0, then ...-4242-1.
        static unsigned counter = 0;
        path_ = sys::win32::fromWide(base, length) + u"deduvuvu-test-" +
                sys::win32::fromWide(std::to_wstring(::GetCurrentProcessId())) + u"-" +
                sys::win32::fromWide(std::to_wstring(counter++));
        ::CreateDirectoryW(sys::win32::wide(path_), nullptr);
    }
    ~TempFolder() { removeTree(sys::win32::systemPath(path_)); }
    // A copy's destructor would delete the folder while the first object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::u16string& path() const { return path_; }
    std::u16string operator/(const std::u16string& name) const { return path_ + u"\\" + name; }

private:
    static void removeTree(const std::wstring& folder) {
        WIN32_FIND_DATAW found;
        HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                // Following "." would recurse without end, and ".." would lead out of the folder.
                if (name == L"." || name == L"..") continue;
                // The attributes are reset before deletion because a read-only item refuses it.
                const std::wstring item = folder + L"\\" + name;
                ::SetFileAttributesW(item.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(item);
                else
                    ::DeleteFileW(item.c_str());
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
        ::SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::RemoveDirectoryW(folder.c_str());
    }

    std::u16string path_;
};

// Names in the folder, sorted; shows leftovers such as temporary files.
inline std::vector<std::u16string> folderListing(const std::u16string& folder) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((sys::win32::systemPath(folder) + L"\\*").c_str(), &found);
    // A folder that cannot be searched gives the same empty list as an empty one.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(sys::win32::fromWide(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_win32
