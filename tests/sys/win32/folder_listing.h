/*
 * Lists a folder through the Windows search calls, so that tests can compare its whole content
 * with an expected list.
 */
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sys/win32/long_path.h"
#include "sys/win32/wide.h"

namespace testing_win32 {

// Names in the folder, sorted; shows leftovers such as temporary files.
inline std::vector<std::u16string> folderListing(const std::u16string& folder) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((sys::win32::systemPath(folder) + L"\\*").c_str(), &found);
    // A folder that can't be searched gives an empty list, just as an empty folder does.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(sys::win32::fromWide(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // The search promises no order, so sorting keeps comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_win32
