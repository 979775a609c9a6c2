#pragma once
#include <string>

namespace sys {

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

// The folder that holds the item at path: the text before its last separator,
// keeping that separator when it is the root's own ("C:\", "/").
std::u16string parentFolder(const std::u16string& path);

// The folder that holds the item a path names, whether or not the path ends
// in separators: "/a/gone/" names the folder "gone", held by "/a".
std::u16string holdingFolder(std::u16string path);

}  // namespace sys
