#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ui::win32 {

// The full paths in the answer of a multiple-selection open dialog, in the
// dialog's order: the buffer holds "path\0\0" for one file, and
// "folder\0name\0name\0\0" for several. Plain UTF-16, no system call: any
// buffer reads, whatever the dialog left in it.
std::vector<std::u16string> chosenPaths(std::u16string_view buffer);

}  // namespace ui::win32
