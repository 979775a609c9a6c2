#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "scenario/temporary_root.h"
#include "sys/path.h"
#include "sys/unicode.h"

namespace support {

// std::filesystem paths to and from the program's UTF-16 paths. On Windows a
// narrow path is read in the ANSI code page, so the wide form is used there.
inline std::filesystem::path fsPath(std::u16string_view path) {
#ifdef _WIN32
    return std::filesystem::path(std::wstring(path.begin(), path.end()));
#else
    return std::filesystem::path(sys::utf16ToUtf8(path));
#endif
}

inline std::u16string u16Path(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::wstring& native = path.native();
    return std::u16string(native.begin(), native.end());
#else
    return sys::utf8ToUtf16(path.native());
#endif
}

// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.
class TempFolder {
public:
    const std::filesystem::path& path() const { return path_; }
    // The folder as the program writes it.
    std::u16string u16() const { return u16Path(path_); }
    // An item inside, named with forward slashes, as the program writes it:
    // with the platform's separator.
    std::u16string u16(std::u16string_view relative) const {
        std::u16string item = u16() + sys::kPathSeparator;
        for (char16_t c : relative) item += c == u'/' ? sys::kPathSeparator : c;
        return item;
    }

private:
    scenario::TemporaryRoot root_;
    std::filesystem::path path_ = fsPath(sys::utf8ToUtf16(root_.path()));
};

}  // namespace support
