#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace support {

// std::filesystem paths to and from the program's UTF-16 paths. On Windows a
// narrow path is read in the ANSI code page, so the wide form is used there.
std::filesystem::path fsPath(std::u16string_view path);
std::u16string u16Path(const std::filesystem::path& path);

// A fresh folder under base (when empty, the system's temporary folder),
// removed with all it holds when this goes out of scope, whatever the program
// left in it. Its path is canonical, so that it reads back exactly as the
// current directory does.
class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path& base = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as UTF-8 text.
    const std::string& utf8() const { return utf8_; }
    // The folder as the program writes it.
    std::u16string u16() const { return u16Path(path_); }
    // An item inside, named with forward slashes, as the program writes it:
    // with the platform's separator.
    std::u16string u16(std::u16string_view relative) const;

private:
    std::filesystem::path path_;
    std::string utf8_;
};

// Removes a folder tree (a UTF-8 path) whatever the program left in it:
// folders without write or search permission and read-only files are opened
// up first (attribute words may have been mapped onto permission bits).
void removeTree(const std::string& path);

}  // namespace support
