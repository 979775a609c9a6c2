#pragma once
#include <string>
#include <string_view>
#include <vector>

// The list as one text, the form in which it is stored and kept for undo.
namespace storage {

// The lines of a text: a line ends at CR LF, at a lone CR or at a lone LF; a
// break at the very end adds no empty line; a NUL ends the text.
std::vector<std::u16string> splitListText(std::u16string_view text);

// Makes text the lines, each followed by CR LF. Its storage is reused when it
// fits, so that keeping a long list costs no new memory on every save; when
// memory runs out text is left as it was.
void joinListText(const std::vector<std::u16string>& lines, std::u16string& text);

}  // namespace storage
