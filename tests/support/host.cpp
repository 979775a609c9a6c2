/*
 * Gives the tests one set of host functions with two bodies, chosen by _WIN32. The functions
 * before the #ifdef are shared and decide through hostPlatformName and runningUnderWine. The
 * Windows half mostly converts between UTF-8, UTF-16 and wide strings and clears attributes ahead
 * of deletions; the Linux half mostly hands its input back.
 */
#include "support/host.h"

#ifdef _WIN32
#include <windows.h>

#include "sys/win32/long_path.h"
#endif

#include "sys/unicode.h"

namespace support {

bool isKnownRequirement(std::string_view name) {
    return name == "linux" || name == "windows" || name == "exact-attributes";
}

// An unknown name gives false, just as an unmet one does; isKnownRequirement is what tells the two
// apart.
bool hostMeets(std::string_view requirement) {
    if (requirement == "exact-attributes") return !runningUnderWine();
    return requirement == hostPlatformName();
}

bool attributeWordMatches(sys::AttributeWord expected, sys::AttributeWord found) {
    if (found == expected) return true;
    // kInvalidAttributes takes no part in the bit adjustment below and matches only itself.
    if (!runningUnderWine() || expected == sys::kInvalidAttributes || found == sys::kInvalidAttributes) return false;
    const bool folder = (found & sys::kAttributeDirectory) != 0;
    // The found word decides which way ARCHIVE (0x20) is adjusted. A file expected as 0x06 matches
    // 0x26, and a folder expected as 0x30 matches 0x10. Other bits must still agree, so a folder
    // found in place of a file fails.
    return found == (folder ? expected & ~sys::kAttributeArchive : expected | sys::kAttributeArchive);
}

#ifdef _WIN32

const char* hostPlatformName() { return "windows"; }

bool runningUnderWine() {
    // GetModuleHandleW adds no reference to the module, so there is nothing to free. Wine's ntdll
    // exports wine_get_version.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string nativeSeparators(std::string_view utf8) {
    std::string native(utf8);
    // One "://" anywhere keeps the whole text as it is, including any plain paths beside the URL.
    if (native.find("://") != std::string::npos) return native;
    for (char& c : native)
        if (c == '/') c = '\\';
    return native;
}

std::filesystem::path diskPath(const std::string& utf8) { return sys::win32::systemPath(sys::utf8ToUtf16(utf8)); }

void openUpForRemoval(const std::filesystem::path& item, bool) {
    ::SetFileAttributesW(item.c_str(), FILE_ATTRIBUTE_NORMAL);
}

void removeWindowsTree(const std::wstring& systemPath) {
    // Read before the reset to NORMAL, because the branches below need the original bits. The
    // reset itself matters since READONLY would make the deletion fail.
    const DWORD attributes = ::GetFileAttributesW(systemPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    ::SetFileAttributesW(systemPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    // This test must come before the directory test: a link to a folder carries both bits, and
    // listing it would delete the contents of its target.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {  // a link: the link only, never what it names
        if (!::RemoveDirectoryW(systemPath.c_str())) ::DeleteFileW(systemPath.c_str());
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::DeleteFileW(systemPath.c_str());
        return;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((systemPath + L"\\*").c_str(), &found);
    // The search handle is closed before the final RemoveDirectoryW, since an open one keeps the
    // folder in use.
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring item = systemPath + L"\\" + name;
            const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            // Only real folders recurse; files and links are deleted here with the attributes the
            // search already returned.
            if (folder && !link) {
                removeWindowsTree(item);
            } else {
                ::SetFileAttributesW(item.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (folder)
                    ::RemoveDirectoryW(item.c_str());  // a link to a folder: the link only
                else
                    ::DeleteFileW(item.c_str());
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(systemPath.c_str());
}

std::optional<std::u16string> shortPathOf(const std::u16string& path) {
    const std::wstring wide(path.begin(), path.end());
    std::wstring buffer(32768, L'\0');
    const DWORD length = ::GetShortPathNameW(wide.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    // On success the length leaves out the terminator; a buffer that is too small gives the needed
    // size instead, and a failure gives 0.
    if (length == 0 || length >= buffer.size()) return std::nullopt;
    buffer.resize(length);
    if (buffer == wide) return std::nullopt;
    return std::u16string(buffer.begin(), buffer.end());
}

void enterFolder(const std::string& utf8) {
    // Going through UTF-16 keeps names outside the ANSI code page intact. wchar_t is 16 bits on
    // Windows, so copying unit by unit preserves surrogate pairs.
    const std::u16string folder = sys::utf8ToUtf16(utf8);
    std::filesystem::current_path(std::wstring(folder.begin(), folder.end()));
}

std::string currentFolder() {
    const std::wstring folder = std::filesystem::current_path().wstring();
    return sys::utf16ToUtf8(std::u16string(folder.begin(), folder.end()));
}

#else

const char* hostPlatformName() { return "linux"; }

bool runningUnderWine() { return false; }

std::string nativeSeparators(std::string_view utf8) { return std::string(utf8); }

std::filesystem::path diskPath(const std::string& utf8) { return utf8; }

void openUpForRemoval(const std::filesystem::path& item, bool folder) {
    if (!folder) return;  // a file's own permissions do not stop its removal
    // Passing an error_code selects the overload that does not throw, and perm_options::add keeps
    // the permission bits already set.
    std::error_code ignored;
    std::filesystem::permissions(item, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
}

std::optional<std::u16string> shortPathOf(const std::u16string&) { return std::nullopt; }

void enterFolder(const std::string& utf8) { std::filesystem::current_path(utf8); }

std::string currentFolder() { return std::filesystem::current_path().string(); }

#endif

}  // namespace support
