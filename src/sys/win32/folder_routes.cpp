/*
 * Keeps a list of folders and where each leads, and rewrites paths by it. One mutex guards the
 * list, so holders may come and go while other threads ask for routes.
 */
#include "sys/win32/folder_routes.h"

#include <algorithm>

#include "sys/win32/long_path.h"
#include "sys/win32/wide.h"

namespace sys::win32 {

void FolderRoutes::add(const void* holder, std::wstring folder, std::wstring reached) {
    const std::lock_guard<std::mutex> hold(lock_);
    routes_.push_back({holder, std::move(folder), std::move(reached)});
}

void FolderRoutes::remove(const void* holder) {
    const std::lock_guard<std::mutex> hold(lock_);
    // Takes out every entry of this holder; those of others for the same folder stay.
    std::erase_if(routes_, [&](const Route& route) { return route.holder == holder; });
}

std::u16string FolderRoutes::route(const std::u16string& path) const {
    const std::lock_guard<std::mutex> hold(lock_);
    if (routes_.empty()) return path;
    const std::size_t cut = path.find_last_of(u'\\');
    if (cut == std::u16string::npos) return path;
    const std::wstring folder = systemPath(std::u16string_view(path).substr(0, cut));
    const auto found =
        std::find_if(routes_.begin(), routes_.end(), [&](const Route& route) { return route.folder == folder; });
    if (found == routes_.end()) return path;
    // The rest keeps its leading backslash: "\a.txt" is put right after the folder reached.
    return fromWide(found->reached) + path.substr(cut);
}

}  // namespace sys::win32
