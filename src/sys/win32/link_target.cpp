#include "sys/win32/link_target.h"

#include <winioctl.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "sys/win32/long_path.h"
#include "sys/win32/wide.h"

namespace sys::win32 {
namespace {

// The reparse data's layout, as the file systems keep it: a header (tag,
// length of what follows, two spare bytes), then for these two kinds the
// offsets and lengths in bytes of the substitute and print names within the
// path buffer, a symbolic link's flags, and the path buffer.
constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kNameFieldsBytes = 8;
constexpr std::size_t kSymbolicLinkFlagsBytes = 4;
constexpr std::uint32_t kRelativeLink = 1;  // SYMLINK_FLAG_RELATIVE

template <class Number>
Number readAt(std::string_view data, std::size_t at) {
    Number value;
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

// "\??\C:\x" and "\??\UNC\server\share\x" name what "\\?\C:\x" and
// "\\?\UNC\server\share\x" do; a volume's GUID form, a device or an
// object-manager path is not followed.
std::optional<std::wstring> fromNtPath(const std::wstring& path) {
    constexpr std::wstring_view kNtPrefix = L"\\??\\";
    if (!path.starts_with(kNtPrefix)) return std::nullopt;
    std::wstring names = path.substr(kNtPrefix.size());
    const bool onDrive = names.size() >= 3 && names[1] == L':' && names[2] == L'\\';
    const bool onShare = names.starts_with(L"UNC\\");
    if (!onDrive && !onShare) return std::nullopt;
    return L"\\\\?\\" + names;
}

// "\\?\C:\a" read as "C:\a" and "\\?\UNC\s\h\a" as "\\s\h\a", for systemPath
// to resolve "." and ".." in.
std::wstring withoutExtendedPrefix(const std::wstring& path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\")) return path.substr(4);
    return path;
}

}  // namespace

std::optional<std::wstring> linkTargetFromReparseData(std::string_view data, const std::wstring& linkPath) {
    if (data.size() < kHeaderBytes + kNameFieldsBytes) return std::nullopt;
    const auto tag = readAt<std::uint32_t>(data, 0);
    const std::size_t length = readAt<std::uint16_t>(data, 4);
    if (kHeaderBytes + length > data.size()) return std::nullopt;
    std::size_t buffer = kHeaderBytes + kNameFieldsBytes;
    std::uint32_t flags = 0;
    if (tag == IO_REPARSE_TAG_SYMLINK) {
        if (length < kNameFieldsBytes + kSymbolicLinkFlagsBytes) return std::nullopt;
        flags = readAt<std::uint32_t>(data, buffer);
        buffer += kSymbolicLinkFlagsBytes;
    } else if (tag != IO_REPARSE_TAG_MOUNT_POINT) {
        return std::nullopt;
    }
    const std::size_t offset = readAt<std::uint16_t>(data, kHeaderBytes);
    const std::size_t bytes = readAt<std::uint16_t>(data, kHeaderBytes + 2);
    const std::size_t end = kHeaderBytes + length;
    if (bytes == 0 || bytes % 2 != 0 || buffer + offset + bytes > end) return std::nullopt;
    std::wstring name(bytes / 2, L'\0');
    std::memcpy(name.data(), data.data() + buffer + offset, bytes);

    if (tag == IO_REPARSE_TAG_MOUNT_POINT || (flags & kRelativeLink) == 0) return fromNtPath(name);
    // Relative to the folder that holds the link; one from the drive's root
    // ("\x") is not followed.
    const std::size_t cut = linkPath.find_last_of(L'\\');
    if (name.starts_with(L'\\') || cut == std::wstring::npos) return std::nullopt;
    const std::wstring joined = withoutExtendedPrefix(linkPath.substr(0, cut)) + L"\\" + name;
    return systemPath(fromWide(joined));
}

DWORD readLinkTarget(HANDLE link, const std::wstring& linkPath, std::wstring& target) {
    std::vector<char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    if (!::DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(), static_cast<DWORD>(data.size()),
                           &got, nullptr))
        return ::GetLastError();
    const std::optional<std::wstring> found = linkTargetFromReparseData(std::string_view(data.data(), got), linkPath);
    if (!found) return ERROR_NOT_SUPPORTED;
    target = *found;
    return 0;
}

}  // namespace sys::win32
