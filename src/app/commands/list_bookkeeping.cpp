// The width of the widest line, the list box's horizontal scroll range that
// follows it, and the guard of the commands that act on the selected line.
#include "app/main_window.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/messages.h"

namespace app {
namespace {
constexpr int kExtentMargin = 10;
}  // namespace

void MainWindow::setExtentForWidth(int width) {
    if (entryList.count() == 0) {
        entryList.setHorizontalExtent(0);
        return;
    }
    // A width read from the list file is taken as it stands; the range it
    // gives still has to be a valid one.
    const std::int64_t extent = std::int64_t{width} + kExtentMargin;
    entryList.setHorizontalExtent(
        static_cast<int>(std::clamp<std::int64_t>(extent, 0, std::numeric_limits<int>::max())));
}

void MainWindow::widenForLine(const std::u16string& line) {
    const int width = entryList.textWidth(line);
    if (width <= state_.maxItemWidth) return;  // never narrows
    state_.maxItemWidth = width;
    setExtentForWidth(width);
}

void MainWindow::measureWidestLine() {
    // The list box keeps its lines' widths counted: every line is measured
    // the first time only, not at every delete.
    state_.maxItemWidth = entryList.widestLineWidth();
    setExtentForWidth(state_.maxItemWidth);
}

int MainWindow::requireSelectedLine() {
    if (entryList.count() == 0) {
        services_.desktop.showMessage(kNoList);
        return -1;
    }
    const int selected = entryList.selectedIndex();
    if (selected < 0) {
        services_.desktop.showMessage(kSelectALine);
        return -1;
    }
    return selected;
}

}  // namespace app
