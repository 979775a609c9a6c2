#include "storage/list_text.h"

#include "storage/line_breaks.h"

namespace storage {

std::vector<std::u16string> splitListText(std::u16string_view text) {
    // A damaged file's NULs cost no line: they are taken out before the text is cut.
    std::u16string withoutNuls;
    if (text.find(u'\0') != std::u16string_view::npos) {
        withoutNuls = text;
        std::erase(withoutNuls, u'\0');
        text = withoutNuls;
    }
    std::vector<std::u16string> lines;
    forEachLine(text, [&](std::size_t start, std::size_t end) { lines.emplace_back(text.substr(start, end - start)); });
    return lines;
}

}  // namespace storage
