#pragma once
#include <string>
#include <vector>

class QMimeData;

namespace ui::qt {

// The local paths of a drop from the file manager, in the drop's order; empty
// when the drop carries anything but local files. A file name that is not
// valid UTF-8 keeps U+FFFD where its bad bytes were, so the program sees it
// cannot hold it.
std::vector<std::u16string> droppedItems(const QMimeData& data);

}  // namespace ui::qt
