#include "sys/win32/mounted_folder.h"

#include <windows.h>
#include <winioctl.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "sys/win32/file_handle.h"

namespace sys::win32 {
namespace {

// A mount point's reparse data: the tag, the length of what follows, two
// spare bytes, the offsets and lengths in bytes of the substitute and print
// names within the path buffer, then the path buffer.
constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kNameFieldsBytes = 8;

std::uint32_t readAt32(std::string_view data, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

std::uint16_t readAt16(std::string_view data, std::size_t at) {
    std::uint16_t value;
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

// The reparse data of the item open as itself; empty when it has none.
std::string reparseDataOf(HANDLE item) {
    std::vector<char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    if (!::DeviceIoControl(item, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(), static_cast<DWORD>(data.size()),
                           &got, nullptr))
        return {};
    return std::string(data.data(), got);
}

// A volume that is not there: its name leads nowhere, or to a drive that
// holds no medium.
bool isAbsentVolumeError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NOT_READY ||
           error == ERROR_UNRECOGNIZED_VOLUME || error == ERROR_DEVICE_NOT_CONNECTED;
}

bool volumeAbsent(const std::wstring& volume) {
    if (::GetVolumeInformationW(volume.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0)) return false;
    return isAbsentVolumeError(::GetLastError());
}

// Whether the folder itself is a mounted folder whose volume is not there.
bool isMountedFolderAway(const std::wstring& folder) {
    const UniqueFileHandle item(
        ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!item) return false;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(item.get(), FileAttributeTagInfo, &tag, sizeof tag)) return false;
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 || tag.ReparseTag != IO_REPARSE_TAG_MOUNT_POINT)
        return false;
    const std::optional<std::wstring> volume = mountedVolumeFromReparseData(reparseDataOf(item.get()));
    return volume && volumeAbsent(*volume);
}

// The folder above, or nothing at a drive's or share's root.
std::optional<std::wstring> folderAbove(const std::wstring& folder) {
    const std::size_t cut = folder.find_last_of(L'\\');
    if (cut == std::wstring::npos) return std::nullopt;
    std::wstring above = folder.substr(0, cut);
    // "\\?\C:" is no folder: the root is "\\?\C:\", and nothing is above it.
    if (above.size() < 7 || above.ends_with(L":") || above.ends_with(L"\\?") || above.ends_with(L"\\UNC"))
        return std::nullopt;
    return above;
}

}  // namespace

std::optional<std::wstring> mountedVolumeFromReparseData(std::string_view data) {
    if (data.size() < kHeaderBytes + kNameFieldsBytes) return std::nullopt;
    if (readAt32(data, 0) != IO_REPARSE_TAG_MOUNT_POINT) return std::nullopt;
    const std::size_t length = readAt16(data, 4);
    const std::size_t offset = readAt16(data, kHeaderBytes);
    const std::size_t bytes = readAt16(data, kHeaderBytes + 2);
    const std::size_t buffer = kHeaderBytes + kNameFieldsBytes;
    if (kHeaderBytes + length > data.size() || bytes == 0 || bytes % 2 != 0 ||
        buffer + offset + bytes > kHeaderBytes + length)
        return std::nullopt;
    std::wstring name(bytes / 2, L'\0');
    std::memcpy(name.data(), data.data() + buffer + offset, bytes);
    constexpr std::wstring_view kVolumePrefix = L"\\??\\Volume{";
    if (!name.starts_with(kVolumePrefix) || name.find(L'\\', kVolumePrefix.size()) != name.size() - 1)
        return std::nullopt;
    // "\??\" and "\\?\" name the same object; the Win32 calls take the latter.
    name[1] = L'\\';
    return name;
}

bool onMountedFolderAway(const std::wstring& folder) {
    std::wstring at = folder;
    while (at.size() > 1 && at.back() == L'\\') at.pop_back();
    for (std::optional<std::wstring> step = at; step; step = folderAbove(*step))
        if (isMountedFolderAway(*step)) return true;
    return false;
}

}  // namespace sys::win32
