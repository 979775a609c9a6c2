#pragma once
#include <optional>
#include <string>

class QMimeData;

namespace ui::qt {

// The first item of a drop from the file manager, when it is a local path
// (only the first item of a drop counts, whatever the others are); none when
// the drop starts with anything else. A file name that is not valid UTF-8
// keeps U+FFFD where its bad bytes were, so the program sees it cannot hold it.
std::optional<std::u16string> firstDroppedPath(const QMimeData& data);

}  // namespace ui::qt
