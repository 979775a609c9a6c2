#pragma once
#include <string>

namespace scenario {

// A fresh folder under the system's temporary folder, removed with all it
// holds when this goes out of scope. Its path is canonical, so that it reads
// back exactly as the current directory does.
class TemporaryRoot {
public:
    TemporaryRoot();
    ~TemporaryRoot();
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Removes a folder tree whatever the program left in it: folders without
// write or search permission are opened up first (attribute words may have
// been mapped onto permission bits).
void removeTree(const std::string& path);

}  // namespace scenario
