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

void TForm1::SetHorizontalExtentForWidth(int width) {
    if (ListBox1.count() == 0) {
        ListBox1.setHorizontalExtent(0);
        return;
    }
    // A width read from the list file is taken as it stands; the range it
    // gives still has to be a valid one.
    const std::int64_t extent = std::int64_t{width} + kExtentMargin;
    ListBox1.setHorizontalExtent(static_cast<int>(std::clamp<std::int64_t>(extent, 0, std::numeric_limits<int>::max())));
}

void TForm1::WidenForLine(const std::u16string& line) {
    const int width = ListBox1.textWidth(line);
    if (width <= state_.MaxItemWidth) return;  // never narrows
    state_.MaxItemWidth = width;
    SetHorizontalExtentForWidth(width);
}

void TForm1::RecalcMaxWidth() {
    state_.MaxItemWidth = 0;
    for (const std::u16string& line : ListBox1.lines()) state_.MaxItemWidth = std::max(state_.MaxItemWidth, ListBox1.textWidth(line));
    SetHorizontalExtentForWidth(state_.MaxItemWidth);
}

int TForm1::RequireSelectedLine() {
    if (ListBox1.count() == 0) {
        services_.desktop.showMessage(kNoList);
        return -1;
    }
    const int selected = ListBox1.selectedIndex();
    if (selected < 0) {
        services_.desktop.showMessage(kSelectALine);
        return -1;
    }
    return selected;
}

}  // namespace app
