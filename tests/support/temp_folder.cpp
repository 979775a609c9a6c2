/*
 * Makes test folders and deletes them again. The constructor creates a randomly named folder under
 * the base, resolves it to its canonical path and keeps that path as UTF-8 too; the destructor
 * hands the UTF-8 form to removeTree(). The path helpers convert between UTF-16 text and the form
 * std::filesystem uses on the platform.
 */
#include "support/temp_folder.h"

#include <random>
#include <stdexcept>
#include <system_error>

#include "support/host.h"
#include "sys/path.h"
#include "sys/unicode.h"

namespace support {
namespace {

namespace fs = std::filesystem;

std::string utf8Of(const fs::path& path) {
    const auto text = path.u16string();
    return sys::utf16ToUtf8(std::u16string_view(text.data(), text.size()));
}

// A new folder with a random name; create_directory reports an existing one,
// so two runners never share a root.
fs::path createUniqueFolder(const fs::path& base) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    // The array holds 36 characters and the closing NUL, so sizeof is 37 and the last valid index
    // is 35.
    std::uniform_int_distribution<int> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "deduvuvu-test-";
        for (int i = 0; i < 8; ++i) name += kLetters[letter(random)];
        const fs::path folder = base / name;
        // False means the name exists already, so another is tried; other errors throw.
        if (fs::create_directory(folder)) return folder;
    }
    throw std::runtime_error("cannot create a temporary folder under " + utf8Of(base));
}

// The plain form of a base given as "\\?\C:\...": std::filesystem's
// canonical() takes no such prefix, and a base is short.
fs::path withoutExtendedPrefix(const fs::path& base) {
    const std::u16string text = base.u16string();
    // "\\?\C:\t" becomes "C:\t". The UNC form is left as it is, because dropping four characters
    // would leave "UNC\...", which names no share.
    if (text.starts_with(u"\\\\?\\") && !text.starts_with(u"\\\\?\\UNC\\")) return fs::path(text.substr(4));
    return base;
}

}  // namespace

fs::path fsPath(std::u16string_view path) {
#ifdef _WIN32
    return fs::path(std::wstring(path.begin(), path.end()));
#else
    return fs::path(sys::utf16ToUtf8(path));
#endif
}

std::u16string u16Path(const fs::path& path) {
#ifdef _WIN32
    const std::wstring& native = path.native();
    return std::u16string(native.begin(), native.end());
#else
    return sys::utf8ToUtf16(path.native());
#endif
}

TempFolder::TempFolder(const fs::path& base)
    : path_(fs::canonical(createUniqueFolder(base.empty() ? fs::temp_directory_path() : withoutExtendedPrefix(base)))),
      utf8_(utf8Of(path_)) {}

TempFolder::~TempFolder() { removeTree(utf8_); }

std::u16string TempFolder::u16(std::u16string_view relative) const {
    std::u16string item = u16() + sys::kPathSeparator;
    for (char16_t c : relative) item += c == u'/' ? sys::kPathSeparator : c;
    return item;
}

void removeTree(const std::string& path) {
    const fs::path root = diskPath(path);
#ifdef _WIN32
    removeWindowsTree(root.wstring());
    return;
#endif
    std::error_code error;
    // symlink_status() does not follow a link, so a link given as the root is itself removed and
    // its target is left alone.
    if (fs::is_directory(fs::symlink_status(root, error))) {
        openUpForRemoval(root, true);
        for (auto it = fs::recursive_directory_iterator(root, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            const bool folder = it->is_directory(error) && !it->is_symlink(error);
            // This has to come before the iterator moves on, because that is when it enters the
            // folder and needs access to it.
            openUpForRemoval(it->path(), folder);
            error.clear();
        }
    }
    fs::remove_all(root, error);
}

}  // namespace support
