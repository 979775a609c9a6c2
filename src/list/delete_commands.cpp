// Removing entries. The targets are left as they are: a hidden item stays
// hidden and is no longer tracked.
#include "app/main_window.h"

namespace app {

void TForm1::mmuClick() {
    const int selected = RequireSelectedLine();
    if (selected < 0) return;
    ListBox1.remove(selected);
    RecalcMaxWidth();
    state_.ListModified = true;
}

void TForm1::mmuvClick() {
    ListBox1.clear();
    state_.ListModified = true;
    state_.MaxItemWidth = 0;
    SetHorizontalExtentForWidth(0);
}

}  // namespace app
