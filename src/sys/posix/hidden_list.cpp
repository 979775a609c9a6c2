#include "sys/posix/hidden_list.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace sys::posix {
namespace {

// The views point into the text, which must outlive them. "a\n\nb" gives "a", "" and "b"; a final
// "\n" adds no empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool namesWithCarriageReturn(std::string_view line, std::string_view name) {
    // The size test comes first, so back() never sees an empty line.
    return line.size() == name.size() + 1 && line.back() == '\r' && line.substr(0, name.size()) == name;
}

std::string joinLines(const std::vector<std::string_view>& lines) {
    std::string text;
    for (std::string_view line : lines) {
        text.append(line);
        text.push_back('\n');
    }
    return text;
}

}  // namespace

bool fitsHiddenList(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\n\r/") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<std::string> editHiddenList(std::string_view text, std::string_view name, bool listed) {
    std::vector<std::string_view> lines = splitLines(text);
    if (listed) {
        for (std::string_view line : lines)
            if (line == name) return std::nullopt;
        bool mended = false;
        // Mending in place keeps the name's position. Only the first match changes; the exact line
        // it leaves stops later calls from editing again.
        for (std::string_view& line : lines) {
            if (!namesWithCarriageReturn(line, name)) continue;
            line = name;
            mended = true;
            break;
        }
        if (!mended) lines.push_back(name);
        return joinLines(lines);
    }
    std::vector<std::string_view> kept;
    kept.reserve(lines.size());
    for (std::string_view line : lines)
        if (line != name && !namesWithCarriageReturn(line, name)) kept.push_back(line);
    // Equal counts mean nothing was dropped, so a missing final "\n" alone causes no rewrite.
    if (kept.size() == lines.size()) return std::nullopt;
    return joinLines(kept);
}

HiddenNames::HiddenNames(std::string_view text) : text_(text) {
    std::vector<Line> lines;
    std::vector<Line> carriageLines;
    for (std::string_view line : splitLines(text_)) {
        const auto at = static_cast<std::uint32_t>(line.data() - text_.data());
        const auto size = static_cast<std::uint32_t>(line.size());
        lines.push_back({at, size});
        if (size > 0 && line.back() == '\r') carriageLines.push_back({at, size - 1});
    }
    lines_.build(text_, lines);
    carriageLines_.build(text_, carriageLines);
}

void HiddenNames::Table::build(const std::string& text, const std::vector<Line>& lines) {
    std::size_t slots = 16;
    while (slots < 2 * lines.size()) slots *= 2;
    slots_.assign(slots, Line{0, kFree});
    for (const Line line : lines) {
        const std::string_view name = std::string_view(text).substr(line.start, line.size);
        for (std::size_t slot = std::hash<std::string_view>{}(name) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
            if (slots_[slot].size == kFree) {
                slots_[slot] = line;
                break;
            }
            if (std::string_view(text).substr(slots_[slot].start, slots_[slot].size) == name) break;
        }
    }
}

bool HiddenNames::Table::holds(const std::string& text, std::string_view name) const {
    if (slots_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>{}(name)&mask;; slot = (slot + 1) & mask) {
        if (slots_[slot].size == kFree) return false;
        if (std::string_view(text).substr(slots_[slot].start, slots_[slot].size) == name) return true;
    }
}

bool HiddenNames::inStep(std::string_view name, bool listed) const {
    if (lines_.holds(text_, name)) return listed;
    return !listed && !carriageLines_.holds(text_, name);
}

}  // namespace sys::posix
