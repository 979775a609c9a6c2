#include "ui/win32/file_dialog_answer.h"

#include "sys/win32/wide.h"

namespace ui::win32 {

std::vector<std::u16string> chosenPaths(const std::wstring& buffer) {
    std::vector<std::wstring> parts;
    for (std::size_t start = 0; start < buffer.size() && buffer[start] != L'\0';) {
        std::size_t end = buffer.find(L'\0', start);
        if (end == std::wstring::npos) end = buffer.size();
        parts.push_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::u16string> paths;
    if (parts.size() == 1) {
        paths.push_back(sys::win32::fromWide(parts.front()));
        return paths;
    }
    std::wstring folder = parts.empty() ? std::wstring() : parts.front();
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    for (std::size_t i = 1; i < parts.size(); ++i) paths.push_back(sys::win32::fromWide(folder + parts[i]));
    return paths;
}

}  // namespace ui::win32
