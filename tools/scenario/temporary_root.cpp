/*
 * Creates a uniquely named temporary folder and deletes it with everything inside on destruction,
 * even where folders have lost their permissions.
 */
#include "scenario/temporary_root.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace scenario {

namespace fs = std::filesystem;

TemporaryRoot::TemporaryRoot() {
    std::string pattern = (fs::temp_directory_path() / "deduvuvu-scenario-XXXXXX").string();
    // mkdtemp writes the final name over the X's in pattern itself.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder under " + pattern);
    path_ = fs::canonical(pattern).string();
}

TemporaryRoot::~TemporaryRoot() { removeTree(path_); }

void removeTree(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(path, error))) {
        // Entries of a folder without owner rights can be neither listed nor removed, so the
        // rights come back first.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
        for (auto it = fs::recursive_directory_iterator(path, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            // Links are left out because permissions would follow them and change a folder outside
            // the tree.
            if (it->is_directory(error) && !it->is_symlink(error))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::remove_all(path, error);
}

}  // namespace scenario
