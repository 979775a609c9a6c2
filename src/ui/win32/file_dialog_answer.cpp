/*
 * Cuts the buffer at its nulls up to the first empty piece, then returns a lone piece unchanged or
 * puts the first, the folder, before each later one.
 */
#include "ui/win32/file_dialog_answer.h"

namespace ui::win32 {

std::vector<std::u16string> chosenPaths(std::u16string_view buffer) {
    std::vector<std::u16string_view> parts;
    for (std::size_t start = 0; start < buffer.size() && buffer[start] != u'\0';) {
        std::size_t end = buffer.find(u'\0', start);
        // A last piece without its null runs to the buffer's end.
        if (end == std::u16string_view::npos) end = buffer.size();
        parts.push_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::u16string> paths;
    if (parts.size() == 1) {
        paths.emplace_back(parts.front());
        return paths;
    }
    std::u16string folder = parts.empty() ? std::u16string() : std::u16string(parts.front());
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    for (std::size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + std::u16string(parts[i]));
    return paths;
}

}  // namespace ui::win32
