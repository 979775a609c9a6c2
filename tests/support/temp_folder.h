#pragma once
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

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
    TempFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device seed;
        std::mt19937_64 random(static_cast<std::mt19937_64::result_type>(seed()) << 32 ^ seed());
        // A name another test or run already holds is simply skipped.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate = base / ("deduvuvu-test-" + hex(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("no temporary folder could be created in " + sys::utf16ToUtf8(u16Path(base)));
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
#ifdef _WIN32
        // Windows deletes nothing read-only.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_symlink(ignored)) continue;
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
        }
#endif
        std::filesystem::remove_all(path_, ignored);
    }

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
    static std::string hex(unsigned long long value) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text(16, '0');
        for (char& digit : text) {
            digit = kDigits[value & 0xF];
            value >>= 4;
        }
        return text;
    }

    std::filesystem::path path_;
};

}  // namespace support
