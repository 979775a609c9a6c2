#include "sys/win32/long_path.h"

#include <windows.h>

#include "sys/win32/wide.h"

namespace sys::win32 {
namespace {

// CreateDirectoryW refuses paths of this length and more without the prefix
// (room is left for an 8.3 file name); the other calls stop at MAX_PATH.
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;

bool hasExtendedPrefix(std::wstring_view path) { return path.starts_with(L"\\\\?\\"); }

std::wstring fullPath(const std::wstring& path) {
    std::wstring full(path.size() + 16, L'\0');
    for (;;) {
        DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;  // let the call that uses it report the failure
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

}  // namespace

std::wstring systemPath(const std::u16string& path) {
    std::wstring text(wide(path), path.size());
    if (text.size() < kShortPathLimit || hasExtendedPrefix(text)) return text;
    std::wstring full = fullPath(text);
    if (hasExtendedPrefix(full)) return full;
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace sys::win32
