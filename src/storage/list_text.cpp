#include "storage/list_text.h"

namespace storage {
namespace {

bool isBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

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

}  // namespace storage
