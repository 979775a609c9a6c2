#pragma once
#include <string>
#include <vector>

namespace ui::win32 {

// The full paths in the answer of a multiple-selection open dialog, in the
// dialog's order: the buffer holds "path\0\0" for one file, and
// "folder\0name\0name\0\0" for several.
std::vector<std::u16string> chosenPaths(const std::wstring& buffer);

}  // namespace ui::win32
