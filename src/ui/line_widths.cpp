#include "ui/line_widths.h"

#include <algorithm>
#include <thread>

#include "sys/bounded_workers.h"

namespace ui {

void LineWidthCounts::add(int width) {
    if (width <= 0) return;
    if (width < kTableWidths) {
        const auto at = static_cast<std::size_t>(width);
        if (at >= table_.size()) table_.resize(at + 1, 0);
        ++table_[at];
    } else {
        ++beyond_[width];
    }
    if (width > widest_) widest_ = width;
}

bool LineWidthCounts::remove(int width) {
    if (width <= 0) return true;
    if (width < kTableWidths) {
        const auto at = static_cast<std::size_t>(width);
        if (at >= table_.size() || table_[at] == 0) return false;
        --table_[at];
    } else {
        const auto found = beyond_.find(width);
        if (found == beyond_.end()) return false;
        if (--found->second == 0) beyond_.erase(found);
    }
    if (width == widest_) widest_ = widestCounted();
    return true;
}

void LineWidthCounts::clear() {
    table_.clear();
    beyond_.clear();
    widest_ = 0;
}

void LineWidthCounts::merge(const LineWidthCounts& other) {
    if (other.table_.size() > table_.size()) table_.resize(other.table_.size(), 0);
    for (std::size_t at = 0; at < other.table_.size(); ++at) table_[at] += other.table_[at];
    for (const auto& [width, lines] : other.beyond_) beyond_[width] += lines;
    widest_ = std::max(widest_, other.widest_);
}

int LineWidthCounts::widestCounted() const {
    if (!beyond_.empty()) return beyond_.rbegin()->first;
    // Only the last widest line's removal comes here; the table holds at
    // most kTableWidths entries, and the next widest is usually close by.
    for (std::size_t at = std::min(table_.size(), static_cast<std::size_t>(widest_) + 1); at-- > 1;)
        if (table_[at] != 0) return static_cast<int>(at);
    return 0;
}

namespace {

// A part's lines take some microseconds to count: fewer than two parts are
// not worth waking a thread for.
constexpr std::size_t kLinesPerPart = 4096;

struct CountedPart {
    LineWidthCounts counts;
    std::vector<std::size_t> untold;  // lines knownWidth could not tell, in order
};

}  // namespace

LineWidthCounts countLineWidths(std::size_t count, const LineAt& line, const KnownLineWidth& knownWidth,
                                const std::function<int(std::u16string_view line)>& measure) {
    LineWidthCounts counts;
    if (!knownWidth || count < 2 * kLinesPerPart) {
        for (std::size_t i = 0; i < count; ++i) counts.add(measure(line(i)));
        return counts;
    }
    // Asked once: the system reads a file to answer.
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t parts = (count + kLinesPerPart - 1) / kLinesPerPart;
    std::vector<CountedPart> counted(parts);
    sys::runBounded(parts, cores, [&](std::size_t part) {
        CountedPart& into = counted[part];
        const std::size_t end = std::min(count, (part + 1) * kLinesPerPart);
        for (std::size_t i = part * kLinesPerPart; i < end; ++i) {
            if (const std::optional<int> width = knownWidth(line(i)))
                into.counts.add(*width);
            else
                into.untold.push_back(i);
        }
    });
    for (const CountedPart& part : counted) counts.merge(part.counts);
    for (const CountedPart& part : counted)
        for (const std::size_t i : part.untold) counts.add(measure(line(i)));
    return counts;
}

}  // namespace ui
