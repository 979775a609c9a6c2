#include "sys/win32/long_path.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>
#include <vector>

#include "sys/win32/wide.h"

namespace sys::win32 {
namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::wstring currentFolder() {
    std::wstring folder(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
        if (length == 0) return {};
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        folder.resize(length);
    }
}

// What Win32's own clean-up would make of it; only for the drive-relative
// form "C:name", whose base is a per-drive current folder only the system knows.
std::wstring fullPathBySystem(const std::wstring& path) {
    std::wstring full(path.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;  // let the call that uses it report the failure
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

// The root of an absolute path ("C:\" or "\\server\share\") and where its
// names begin; an empty root for a path that is not absolute.
struct Root {
    std::wstring text;
    std::size_t namesFrom = 0;
    bool network = false;
};

Root rootOf(std::wstring_view path) {
    if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' && isSeparator(path[2]))
        return {std::wstring{path[0], L':', L'\\'}, 3, false};
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // \\server\share: the two names that follow are the root.
        std::size_t at = 2;
        std::wstring text = L"\\\\";
        for (int part = 0; part < 2; ++part) {
            const std::size_t end = std::find_if(path.begin() + at, path.end(), isSeparator) - path.begin();
            text.append(path.substr(at, end - at));
            text.push_back(L'\\');
            at = std::min(end + 1, path.size());
        }
        return {text, at, true};
    }
    return {};
}

// The names after the root with "." dropped and ".." taking back the name
// before it (never the root); repeated and trailing separators vanish. Dots
// and spaces at the end of a name stay: they are part of it.
std::wstring resolvedNames(std::wstring_view names) {
    std::vector<std::wstring_view> kept;
    std::size_t at = 0;
    while (at <= names.size()) {
        const std::size_t end = std::find_if(names.begin() + at, names.end(), isSeparator) - names.begin();
        const std::wstring_view name = names.substr(at, end - at);
        if (name == L"..") {
            if (!kept.empty()) kept.pop_back();
        } else if (!name.empty() && name != L".") {
            kept.push_back(name);
        }
        at = end + 1;
    }
    std::wstring joined;
    for (const std::wstring_view name : kept) {
        if (!joined.empty()) joined.push_back(L'\\');
        joined.append(name);
    }
    return joined;
}

std::wstring absolute(const std::wstring& path) {
    if (!rootOf(path).text.empty()) return path;
    if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':') return fullPathBySystem(path);
    const std::wstring base = currentFolder();
    if (!path.empty() && isSeparator(path[0])) return rootOf(base).text + path.substr(1);  // "\x": the current drive
    return base + L"\\" + path;
}

bool isDeviceName(std::wstring_view name) {
    // A device name counts with any extension and trailing spaces: "nul.txt".
    const std::wstring_view stem = name.substr(0, std::min(name.find(L'.'), name.size()));
    std::wstring upper(stem.substr(0, stem.find_last_not_of(L' ') + 1));
    std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
    static constexpr std::array<std::wstring_view, 6> kPlain = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    if (std::find(kPlain.begin(), kPlain.end(), upper) != kPlain.end()) return true;
    // COM1-COM9 and LPT1-LPT9, the superscript digits included.
    if (upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT"))) {
        const wchar_t digit = upper[3];
        return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
    }
    return false;
}

// "X:\names" whose names systemPath would keep as they are.
bool isPlainDrivePath(std::u16string_view path) {
    if (path.size() < 3 || !isDriveLetter(path[0]) || path[1] != u':' || path[2] != u'\\') return false;
    std::size_t nameStart = 3;
    for (std::size_t at = 3; at <= path.size(); ++at) {
        if (at < path.size() && path[at] == u'/') return false;
        if (at < path.size() && path[at] != u'\\') continue;
        const std::u16string_view name = path.substr(nameStart, at - nameStart);
        const bool rootAlone = at == path.size() && at == 3;
        if ((name.empty() && !rootAlone) || name == u"." || name == u"..") return false;
        nameStart = at + 1;
    }
    return true;
}

}  // namespace

void systemPathInto(std::u16string_view path, std::wstring& into) {
    if (!isPlainDrivePath(path)) {
        into = systemPath(path);
        return;
    }
    into.assign(kExtendedPrefix);
    const std::wstring_view names = wideView(path);
    into.append(names);
}

std::wstring systemPath(std::u16string_view path) {
    const std::wstring text(wideView(path));
    if (text.empty() || text.starts_with(kExtendedPrefix) || text.starts_with(kDevicePrefix)) return text;
    const std::wstring full = absolute(text);
    const Root root = rootOf(full);
    if (root.text.empty()) return full;  // no absolute form: left for the call to refuse
    const std::wstring names = resolvedNames(std::wstring_view(full).substr(root.namesFrom));
    if (root.network) return std::wstring(kExtendedPrefix) + L"UNC\\" + root.text.substr(2) + names;
    return std::wstring(kExtendedPrefix) + root.text + names;
}

bool shellNamesExactly(const std::u16string& path) {
    const std::wstring text(wide(path), path.size());
    if (text.size() >= MAX_PATH || text.starts_with(kExtendedPrefix) || text.starts_with(kDevicePrefix)) return false;
    const Root root = rootOf(text);
    std::size_t at = root.namesFrom;
    while (at < text.size()) {
        const std::size_t end = std::find_if(text.begin() + at, text.end(), isSeparator) - text.begin();
        const std::wstring_view name = std::wstring_view(text).substr(at, end - at);
        const bool special = name == L"." || name == L"..";
        if (!special && !name.empty() && (name.back() == L'.' || name.back() == L' ' || isDeviceName(name)))
            return false;
        at = end + 1;
    }
    return true;
}

}  // namespace sys::win32
