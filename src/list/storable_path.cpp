#include "list/storable_path.h"

#include <algorithm>

#include "sys/cp1251.h"

namespace list {
namespace {

// A line break would split the stored line in two, and a NUL would end the
// list there; the other controls are refused with them, as no real path
// needs one and each is a way to make a line read as something else.
bool isControlCharacter(char16_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

bool isStorablePath(std::u16string_view path) {
    return std::none_of(path.begin(), path.end(), isControlCharacter) && sys::cp1251::roundTrips(path);
}

}  // namespace list
