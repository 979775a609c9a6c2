#pragma once
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace storage {

// Calls line(start, end) for each line of a text that holds no NUL: a line
// ends at CR LF, at a lone CR or at a lone LF, and a break at the very end
// adds no empty line. One rule for the UTF-16 text and for the file's bytes.
template <class Char, class Line>
void forEachLine(std::basic_string_view<Char> text, const Line& line) {
    constexpr Char kCarriageReturn = '\r';
    constexpr Char kLineFeed = '\n';
    std::size_t start = 0;
    while (start < text.size()) {
        // Two scans for one character each run far faster than one for either of two.
        const std::size_t lineFeed = std::min(text.find(kLineFeed, start), text.size());
        const std::size_t end = std::min(text.substr(0, lineFeed).find(kCarriageReturn, start), lineFeed);
        line(start, end);
        if (end == text.size()) break;
        start = end + 1;
        if (text[end] == kCarriageReturn && start < text.size() && text[start] == kLineFeed) ++start;
    }
}

}  // namespace storage
