#include "sys/win32/mounted_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace {

// A mount point's reparse data as NTFS keeps it: the tag, the length of what
// follows, two spare bytes, the names' offsets and lengths, then the
// substitute and the print name.
std::string reparseData(std::uint32_t tag, const std::wstring& substitute, int lengthShortBy = 0) {
    std::string out;
    const auto put = [&](auto value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); };
    const std::wstring print = L"";
    const std::size_t names = (substitute.size() + print.size() + 2) * 2;
    put(tag);
    put(static_cast<std::uint16_t>(8 + names - lengthShortBy));
    put(std::uint16_t{0});
    put(std::uint16_t{0});
    put(static_cast<std::uint16_t>(substitute.size() * 2));
    put(static_cast<std::uint16_t>(substitute.size() * 2 + 2));
    put(static_cast<std::uint16_t>(print.size() * 2));
    out.append(reinterpret_cast<const char*>(substitute.c_str()), (substitute.size() + 1) * 2);
    out.append(reinterpret_cast<const char*>(print.c_str()), (print.size() + 1) * 2);
    return out;
}

TEST(MountedFolderTest, AMountedFoldersDataNamesItsVolumeAndAJunctionsNone) {
    const std::wstring volume = L"\\??\\Volume{0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0}\\";
    struct Case {
        std::string data;
        std::optional<std::wstring> volume;
    };
    for (const Case& c : {
             Case{reparseData(IO_REPARSE_TAG_MOUNT_POINT, volume),
                  L"\\\\?\\Volume{0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0}\\"},
             // A junction names a path on a drive, which is there or not as a folder.
             Case{reparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\D:\\data"), std::nullopt},
             Case{reparseData(IO_REPARSE_TAG_MOUNT_POINT, volume + L"sub\\"), std::nullopt},
             Case{reparseData(IO_REPARSE_TAG_SYMLINK, volume), std::nullopt},
             Case{reparseData(IO_REPARSE_TAG_MOUNT_POINT, volume, 40), std::nullopt},
             Case{reparseData(IO_REPARSE_TAG_MOUNT_POINT, volume).substr(0, 12), std::nullopt},
             Case{std::string(), std::nullopt},
         })
        EXPECT_EQ(sys::win32::mountedVolumeFromReparseData(c.data), c.volume);
}

// A plain folder, and the folders above it, hold no mounted volume.
TEST(MountedFolderTest, APlainFolderIsOnNoVolumeThatIsAway) {
    const support::TempFolder folder;
    EXPECT_FALSE(sys::win32::onMountedFolderAway(L"\\\\?\\" + folder.path().wstring()));
    EXPECT_FALSE(sys::win32::onMountedFolderAway(L"\\\\?\\C:\\"));
}

}  // namespace
