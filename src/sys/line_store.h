#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// Lines of UTF-16 text kept back to back in one block, with an index of
// where each lies. A long list is two blocks of memory, not one a line, and
// a walk over its lines reads memory in order.
//
// Copies share the text and copy only the index: that is how the undo
// snapshot keeps the lines as last loaded or saved beside the list's own.
// Text is only ever added at the block's end (an edited line is written
// there anew), so no copy sees its lines change; the block is compacted, for
// one copy, once most of it is lines that copy no longer has. A store and
// the copies it shares text with are changed by one thread at a time, and
// not while another thread reads any of them.
class LineStore {
public:
    // Where a line lies in the text, in units.
    struct Span {
        std::uint32_t begin = 0;
        std::uint32_t size = 0;
    };

    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::u16string_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::u16string_view;
        using pointer = void;

        Iterator() = default;
        Iterator(const LineStore* store, std::size_t index) : store_(store), index_(index) {}
        std::u16string_view operator*() const { return (*store_)[index_]; }
        std::u16string_view operator[](difference_type n) const { return (*store_)[index_ + n]; }
        Iterator& operator++() { return ++index_, *this; }
        Iterator operator++(int) { return {store_, index_++}; }
        Iterator& operator--() { return --index_, *this; }
        Iterator operator--(int) { return {store_, index_--}; }
        Iterator& operator+=(difference_type n) { return index_ += n, *this; }
        Iterator& operator-=(difference_type n) { return index_ -= n, *this; }
        friend Iterator operator+(Iterator at, difference_type n) { return at += n; }
        friend Iterator operator+(difference_type n, Iterator at) { return at += n; }
        friend Iterator operator-(Iterator at, difference_type n) { return at -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.index_ <=> b.index_; }

    private:
        const LineStore* store_ = nullptr;
        std::size_t index_ = 0;
    };
    using const_iterator = Iterator;
    using value_type = std::u16string_view;

    LineStore() = default;
    LineStore(std::initializer_list<std::u16string_view> lines);
    LineStore(const std::vector<std::u16string>& lines);
    // Adopts a text and the spans of its lines in it; units between and
    // beyond the spans are never read.
    LineStore(std::unique_ptr<char16_t[]> text, std::size_t units, std::vector<Span> spans);

    std::size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::u16string_view operator[](std::size_t index) const {
        const Span span = spans_[index];
        return {text_->units.get() + span.begin, span.size};
    }
    std::u16string_view at(std::size_t index) const;  // out of range throws
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, spans_.size()}; }
    // The units of all the lines, without breaks.
    std::size_t unitCount() const { return lineUnits_; }

    void push_back(std::u16string_view line);
    void erase(std::size_t index);
    void replace(std::size_t index, std::u16string_view line);
    void clear();

    // The lines for which keep(index) is true, in order, sharing this text.
    template <class Keep>
    LineStore keepOnly(const Keep& keep) const {
        LineStore kept;
        kept.text_ = text_;
        kept.spans_.reserve(spans_.size());
        for (std::size_t i = 0; i < spans_.size(); ++i) {
            if (!keep(i)) continue;
            kept.spans_.push_back(spans_[i]);
            kept.lineUnits_ += spans_[i].size;
        }
        return kept;
    }

    std::vector<std::u16string> toStrings() const;

    friend bool operator==(const LineStore& a, const LineStore& b);
    friend bool operator==(const LineStore& a, const std::vector<std::u16string>& b);

private:
    struct Text {
        std::unique_ptr<char16_t[]> units;
        std::size_t size = 0;
        std::size_t capacity = 0;
    };

    // Room for `more` units at the text's end, compacting or growing it.
    Text& roomFor(std::size_t more);
    Span appendText(std::u16string_view line);
    void compact(std::size_t more);

    std::shared_ptr<Text> text_;
    std::vector<Span> spans_;
    std::size_t lineUnits_ = 0;
};

}  // namespace sys
