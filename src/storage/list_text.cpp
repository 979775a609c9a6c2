#include "storage/list_text.h"

namespace storage {
namespace {

bool isBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

void appendLines(const std::vector<std::u16string>& lines, std::u16string& text) {
    for (const std::u16string& line : lines) {
        text += line;
        text += u"\r\n";
    }
}

}  // namespace

std::vector<std::u16string> splitListText(std::u16string_view text) {
    text = text.substr(0, text.find(u'\0'));
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isBreak(text[end])) ++end;
        lines.emplace_back(text.substr(start, end - start));
        if (end == text.size()) break;
        start = end + 1;
        if (text[end] == u'\r' && start < text.size() && text[start] == u'\n') ++start;
    }
    return lines;
}

void joinListText(const std::vector<std::u16string>& lines, std::u16string& text) {
    std::size_t size = 0;
    for (const std::u16string& line : lines) size += line.size() + 2;
    // Storage more than twice the size is given back rather than kept.
    if (text.capacity() >= size && text.capacity() / 2 <= size) {
        text.clear();
        appendLines(lines, text);
        return;
    }
    std::u16string joined;
    joined.reserve(size);
    appendLines(lines, joined);
    text.swap(joined);
}

}  // namespace storage
