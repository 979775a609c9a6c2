#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

// How many of a text's first UTF-16 code units fit on one line of the width
// the caller has in mind (from 0 to the text's length).
using FittingPrefix = std::function<std::size_t(std::u16string_view text)>;

// The text broken into lines that fit, for a box that would otherwise grow
// as wide as its longest line (a long path has no space to break at). A line
// that does not fit is broken after its last space that fits (the space
// goes), else after its last path separator that fits, else where it is
// full, never inside a surrogate pair; each line keeps at least one
// character, however narrow the width. The text's own line breaks stay, and
// nothing else of it is changed.
std::u16string wrapLines(std::u16string_view text, const FittingPrefix& fits);

}  // namespace ui
