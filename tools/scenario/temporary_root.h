#pragma once
#include <filesystem>
#include <string>

namespace scenario {

// A fresh folder under base (when empty, the system's temporary folder), removed with all it holds when this goes out of scope. Its path
// (UTF-8) is canonical, so that it reads back exactly as the current
// directory does.
class TemporaryRoot {
public:
    explicit TemporaryRoot(const std::filesystem::path& base = {});
    ~TemporaryRoot();
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Removes a folder tree (a UTF-8 path) whatever the program left in it:
// folders without write or search permission and read-only files are opened
// up first (attribute words may have been mapped onto permission bits).
void removeTree(const std::string& path);

}  // namespace scenario
