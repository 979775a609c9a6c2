#include "ui/line_widths.h"

#include <algorithm>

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

int LineWidthCounts::widestCounted() const {
    if (!beyond_.empty()) return beyond_.rbegin()->first;
    // Only the last widest line's removal comes here; the table holds at
    // most kTableWidths entries, and the next widest is usually close by.
    for (std::size_t at = std::min(table_.size(), static_cast<std::size_t>(widest_) + 1); at-- > 1;)
        if (table_[at] != 0) return static_cast<int>(at);
    return 0;
}

}  // namespace ui
