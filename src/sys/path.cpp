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

}  // namespace sys
