/*
 * Cuts a text into lines, each an owned copy.
 */
#include "storage/list_text.h"

#include "storage/line_breaks.h"

namespace storage {

std::vector<std::u16string> splitListText(std::u16string_view text) {
    // Without a NUL, find gives npos and substr keeps everything.
    text = text.substr(0, text.find(u'\0'));
    std::vector<std::u16string> lines;
    forEachLine(text, [&](std::size_t start, std::size_t end) { lines.emplace_back(text.substr(start, end - start)); });
    return lines;
}

}  // namespace storage
