#pragma once
#include <string>
#include <vector>

namespace help {

// The help window's text, line by line, with the program's site filled in.
std::vector<std::u16string> helpText(const std::u16string& siteUrl);

}  // namespace help
