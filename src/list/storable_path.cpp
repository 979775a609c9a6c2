#include "list/storable_path.h"

#include "sys/cp1251.h"

namespace list {

bool IsStorablePath(std::u16string_view path) {
    return path.find(u'\0') == std::u16string_view::npos && sys::cp1251::roundTrips(path);
}

}  // namespace list
