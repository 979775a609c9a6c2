#pragma once
#include <string>
#include <string_view>
#include <vector>

// The list as one text, the form in which it is stored.
namespace storage {

// The lines of a text: a line ends at CR LF, at a lone CR or at a lone LF; a
// break at the very end adds no empty line; a NUL is dropped wherever it
// stands, so that the lines are those of the text without it.
std::vector<std::u16string> splitListText(std::u16string_view text);

}  // namespace storage
