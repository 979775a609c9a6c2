#pragma once
#include <string>
#include <string_view>

namespace list {

// The message after an add that refused a path it could not store.
inline const std::u16string kUnstorablePathMessage = u"Путь содержит символы, которые нельзя сохранить в списке";

// Whether the list file can hold the path: it must hold no control character
// (U+0000 to U+001F, U+007F) and come back unchanged from Windows-1251. A line that lost characters on the way would no
// longer name its target, and a hidden item would be lost track of. On Linux a file name that is not valid UTF-8
// arrives with U+FFFD in it and fails here too.
bool isStorablePath(std::u16string_view path);

}  // namespace list
