#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "ui/text_measurer.h"

namespace ui {

// How many lines of a list have each width, so that the widest of them is
// known after any edit without measuring every line again. Widths of 0 and
// below are not kept: the widest of a list is never narrower than 0.
class LineWidthCounts {
public:
    void add(int width);
    // False when no line of that width was counted: the counts no longer
    // stand for the list, and the caller counts afresh.
    [[nodiscard]] bool remove(int width);
    void clear();
    // Adds what another count counted: as if its lines were added here.
    void merge(const LineWidthCounts& other);
    // The widest width counted, 0 for none.
    int widest() const { return widest_; }

private:
    // Below this width a line is counted in a table, above it in a map: a
    // freak line millions of pixels wide costs no table of millions.
    static constexpr int kTableWidths = 1 << 16;

    int widestCounted() const;

    std::vector<std::uint32_t> table_;   // by width, up to the widest counted there
    std::map<int, std::size_t> beyond_;  // widths of kTableWidths and more
    int widest_ = 0;
};

// The widths of lines 0 .. count - 1, counted as adding measure(line(i)) for
// each gives. A long list is counted side by side on the process's pool of
// threads with knownWidth, which line() must also bear; the lines it cannot
// tell are measured afterwards with measure, on the calling thread, in their
// order. Without knownWidth, or for a short list, every line is measured on
// the calling thread.
using LineAt = std::function<std::u16string_view(std::size_t index)>;
LineWidthCounts countLineWidths(std::size_t count, const LineAt& line, const KnownLineWidth& knownWidth,
                                const std::function<int(std::u16string_view line)>& measure);

}  // namespace ui
