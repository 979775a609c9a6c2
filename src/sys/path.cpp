#include "sys/path.h"

namespace sys {

std::u16string parentFolder(const std::u16string& path) {
#ifdef _WIN32
    const std::size_t cut = path.find_last_of(u"\\:");
    if (cut == std::u16string::npos) return {};
    if (path[cut] == u':') return path.substr(0, cut + 1);  // "C:file" lies in "C:"
    // A root keeps its backslash: "C:\", "\\" of a server root, "\".
    if (cut == 0 || path[cut - 1] == u':' || path[cut - 1] == u'\\') return path.substr(0, cut + 1);
    return path.substr(0, cut);
#else
    const std::size_t cut = path.rfind(u'/');
    if (cut == std::u16string::npos) return {};
    if (cut == 0) return u"/";
    return path.substr(0, cut);
#endif
}

std::u16string holdingFolder(std::u16string path) {
#ifdef _WIN32
    // A root keeps its backslash ("C:\" stays as it is).
    while (path.size() > 1 && (path.back() == u'\\' || path.back() == u'/') && path[path.size() - 2] != u':')
        path.pop_back();
#else
    while (path.size() > 1 && path.back() == u'/') path.pop_back();
#endif
    return parentFolder(path);
}

}  // namespace sys
