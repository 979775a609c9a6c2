#pragma once
// Data folders held through a link the user owns, and the folder each link
// named when it was judged. Their data files are reached there, never through
// the link again: a link in a folder others can write may be taken away and
// put back pointing elsewhere while the program runs.
#include <mutex>
#include <string>
#include <vector>

namespace sys::win32 {

class FolderRoutes {
public:
    // Both paths in the "\\?\" form; `holder` tells the entry apart from
    // another holder's of the same folder.
    void add(const void* holder, std::wstring folder, std::wstring reached);
    void remove(const void* holder);
    // A path right inside a routed folder, as a path at the folder reached;
    // any other path as it is. The first holder of a folder decides.
    std::u16string route(const std::u16string& path) const;

private:
    struct Route {
        const void* holder;
        std::wstring folder;
        std::wstring reached;
    };
    mutable std::mutex lock_;
    std::vector<Route> routes_;
};

}  // namespace sys::win32
