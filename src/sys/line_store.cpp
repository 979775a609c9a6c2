#include "sys/line_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

namespace sys {
namespace {

constexpr std::size_t kMostUnits = std::numeric_limits<std::uint32_t>::max();
// A text this small is never compacted: it costs less than the work.
constexpr std::size_t kCompactFrom = std::size_t{1} << 16;

}  // namespace

LineStore::LineStore(std::initializer_list<std::u16string_view> lines) {
    spans_.reserve(lines.size());
    for (const std::u16string_view line : lines) push_back(line);
}

LineStore::LineStore(const std::vector<std::u16string>& lines) {
    std::size_t units = 0;
    for (const std::u16string& line : lines) units += line.size();
    roomFor(units);
    spans_.reserve(lines.size());
    for (const std::u16string& line : lines) push_back(line);
}

LineStore::LineStore(std::unique_ptr<char16_t[]> text, std::size_t units, std::vector<Span> spans)
    : text_(std::make_shared<Text>()), spans_(std::move(spans)) {
    if (units > kMostUnits) throw std::length_error("list too long");
    text_->units = std::move(text);
    text_->size = units;
    text_->capacity = units;
    for (const Span span : spans_) lineUnits_ += span.size;
}

std::u16string_view LineStore::at(std::size_t index) const {
    if (index >= spans_.size()) throw std::out_of_range("line out of range");
    return (*this)[index];
}

void LineStore::push_back(std::u16string_view line) {
    // The span is made before the index grows: should either throw, the store is as it was.
    const Span span = appendText(line);
    spans_.push_back(span);
    lineUnits_ += span.size;
}

void LineStore::erase(std::size_t index) {
    if (index >= spans_.size()) throw std::out_of_range("line out of range");
    lineUnits_ -= spans_[index].size;
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(index));
}

void LineStore::replace(std::size_t index, std::u16string_view line) {
    if (index >= spans_.size()) throw std::out_of_range("line out of range");
    // Written anew at the end: a copy that shares the text keeps the old line.
    const Span span = appendText(line);
    lineUnits_ += span.size;
    lineUnits_ -= spans_[index].size;
    spans_[index] = span;
}

void LineStore::clear() {
    text_.reset();
    spans_.clear();
    lineUnits_ = 0;
}

std::vector<std::u16string> LineStore::toStrings() const {
    std::vector<std::u16string> lines;
    lines.reserve(size());
    for (const std::u16string_view line : *this) lines.emplace_back(line);
    return lines;
}

bool operator==(const LineStore& a, const LineStore& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const LineStore& a, const std::vector<std::u16string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](std::u16string_view x, const std::u16string& y) { return x == y; });
}

LineStore::Span LineStore::appendText(std::u16string_view line) {
    // A line of this very text (a line written again) would move with it.
    if (text_ && !line.empty() && std::less_equal<>()(text_->units.get(), line.data()) &&
        std::less<>()(line.data(), text_->units.get() + text_->size))
        return appendText(std::u16string(line));
    Text& text = roomFor(line.size());
    if (!line.empty()) std::memcpy(text.units.get() + text.size, line.data(), line.size() * sizeof(char16_t));
    const Span span{static_cast<std::uint32_t>(text.size), static_cast<std::uint32_t>(line.size())};
    text.size += line.size();
    return span;
}

LineStore::Text& LineStore::roomFor(std::size_t more) {
    if (!text_) text_ = std::make_shared<Text>();
    // Most of the text no longer this store's lines: its lines move to a text of their own.
    if (text_->size >= kCompactFrom && text_->size - lineUnits_ > lineUnits_ + more) compact(more);
    Text& text = *text_;
    if (more <= text.capacity - text.size) return text;
    if (more > kMostUnits - text.size) {
        compact(more);
        if (more > kMostUnits - text_->size) throw std::length_error("list too long");
        if (more <= text_->capacity - text_->size) return *text_;
    }
    Text& grown = *text_;
    const std::size_t capacity =
        std::min(kMostUnits, std::max({grown.size + more, grown.capacity + grown.capacity / 2, std::size_t{256}}));
    auto units = std::make_unique_for_overwrite<char16_t[]>(capacity);
    if (grown.size > 0) std::memcpy(units.get(), grown.units.get(), grown.size * sizeof(char16_t));
    grown.units = std::move(units);
    grown.capacity = capacity;
    return grown;
}

void LineStore::compact(std::size_t more) {
    auto compacted = std::make_shared<Text>();
    compacted->capacity = std::min(kMostUnits, std::max(lineUnits_ + more, lineUnits_ + lineUnits_ / 2));
    compacted->units = std::make_unique_for_overwrite<char16_t[]>(compacted->capacity);
    for (Span& span : spans_) {
        std::memcpy(compacted->units.get() + compacted->size, text_->units.get() + span.begin,
                    span.size * sizeof(char16_t));
        span.begin = static_cast<std::uint32_t>(compacted->size);
        compacted->size += span.size;
    }
    text_ = std::move(compacted);
}

}  // namespace sys
