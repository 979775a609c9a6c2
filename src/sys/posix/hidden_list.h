#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A folder's `.hidden` file, as the Linux desktop's file managers read it
// (GLib's `standard::is-hidden`, KDE's file views): one name per line, each
// ending in "\n"; a line is a name exactly, so "name\r" from an editor that
// ends lines in CR LF does not hide "name" there.
namespace sys::posix {

// Whether a name can stand on a line of its own.
bool fitsHiddenList(std::string_view name);

// The text with the name listed or not. Other lines keep their order and
// their bytes (a last line without "\n" gets one); a new name goes at the
// end; a "name\r" line counts as the name's own line, put right when the name
// is listed and removed when it is not. Nothing when the text already is as
// asked; an empty text when no line is left.
std::optional<std::string> editHiddenList(std::string_view text, std::string_view name, bool listed);

// The names a list holds, for asking about many names at once.
class HiddenNames {
public:
    HiddenNames() = default;
    explicit HiddenNames(std::string_view text);

    // Whether editHiddenList would leave the text as it is.
    bool inStep(std::string_view name, bool listed) const;

private:
    // A line's place in the text: a list of a thousand names is one string
    // and one table, not a thousand allocations.
    struct Line {
        std::uint32_t start;  // a list the program edits is far below 4 GiB
        std::uint32_t size;
    };
    // Lines by their text's hash, open addressing; a free slot has no size.
    class Table {
    public:
        void build(const std::string& text, const std::vector<Line>& lines);
        bool holds(const std::string& text, std::string_view name) const;

    private:
        static constexpr std::uint32_t kFree = UINT32_MAX;
        std::vector<Line> slots_;
    };

    std::string text_;
    Table lines_;          // every line as it stands
    Table carriageLines_;  // the lines that end in CR, without it
};

}  // namespace sys::posix
