#include "sys/win32/link_target.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "sys/unicode.h"
#include "sys/win32/wide.h"

namespace {

// Reparse data as a file system keeps it: the tag, the length of what
// follows, two spare bytes, the names' offsets and lengths, a symbolic
// link's flags, then the substitute and the print name.
struct LinkData {
    std::uint32_t tag = IO_REPARSE_TAG_SYMLINK;
    std::wstring substitute;
    std::uint32_t flags = 0;
    int lengthShortBy = 0;  // a length field that claims more than there is

    std::string bytes() const {
        std::string out;
        const auto put = [&](auto value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); };
        const std::wstring print = L"shown";
        const std::size_t names = (substitute.size() + print.size()) * 2;
        const std::size_t fields = 8 + (tag == IO_REPARSE_TAG_SYMLINK ? 4 : 0);
        put(tag);
        put(static_cast<std::uint16_t>(fields + names + lengthShortBy));
        put(std::uint16_t{0});
        put(std::uint16_t{0});
        put(static_cast<std::uint16_t>(substitute.size() * 2));
        put(static_cast<std::uint16_t>(substitute.size() * 2));
        put(static_cast<std::uint16_t>(print.size() * 2));
        if (tag == IO_REPARSE_TAG_SYMLINK) put(flags);
        out.append(reinterpret_cast<const char*>(substitute.data()), substitute.size() * 2);
        out.append(reinterpret_cast<const char*>(print.data()), print.size() * 2);
        return out;
    }
};

TEST(LinkTargetTest, AJunctionOrASymbolicLinkLeadsToThePathItNames) {
    const std::wstring link = L"\\\\?\\C:\\work\\shared\\link";
    struct Case {
        LinkData data;
        std::optional<std::wstring> target;
    };
    for (const Case& c : {
             Case{{IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\D:\\data\\Vevuzo rovi"}, L"\\\\?\\D:\\data\\Vevuzo rovi"},
             Case{{IO_REPARSE_TAG_SYMLINK, L"\\??\\D:\\data"}, L"\\\\?\\D:\\data"},
             Case{{IO_REPARSE_TAG_SYMLINK, L"\\??\\UNC\\server\\share\\x"}, L"\\\\?\\UNC\\server\\share\\x"},
             // Relative: from the folder that holds the link.
             Case{{IO_REPARSE_TAG_SYMLINK, L"..\\mine\\.\\data", 1}, L"\\\\?\\C:\\work\\mine\\data"},
             Case{{IO_REPARSE_TAG_SYMLINK, L"data", 1}, L"\\\\?\\C:\\work\\shared\\data"},
             // What no drive or share path names is not followed.
             Case{{IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\Volume{0b1c2d3e-0000-0000-0000-000000000000}\\"}, {}},
             Case{{IO_REPARSE_TAG_SYMLINK, L"\\Device\\HarddiskVolume2\\x"}, {}},
             Case{{IO_REPARSE_TAG_SYMLINK, L"\\from the root", 1}, {}},
             Case{{IO_REPARSE_TAG_SYMLINK, L""}, {}},
             // Another kind of reparse point, or data cut short.
             Case{{IO_REPARSE_TAG_DEDUP, L"\\??\\D:\\data"}, {}},
             Case{{IO_REPARSE_TAG_SYMLINK, L"\\??\\D:\\data", 0, 2}, {}},
         }) {
        SCOPED_TRACE(sys::utf16ToUtf8(sys::win32::fromWide(c.data.substitute)));
        EXPECT_EQ(sys::win32::linkTargetFromReparseData(c.data.bytes(), link), c.target);
    }
}

TEST(LinkTargetTest, NamesOutsideTheDataAreNotRead) {
    std::string data = LinkData{IO_REPARSE_TAG_SYMLINK, L"\\??\\D:\\data"}.bytes();
    for (std::size_t size = 0; size < data.size(); ++size) {
        SCOPED_TRACE(size);
        // The length field still claims the whole, so every cut is refused.
        EXPECT_EQ(sys::win32::linkTargetFromReparseData(std::string_view(data).substr(0, size), L"\\\\?\\C:\\l"),
                  std::nullopt);
    }
    // The substitute name's length (bytes 10 and 11) pointing past the data.
    data[11] = static_cast<char>(0x7e);
    EXPECT_EQ(sys::win32::linkTargetFromReparseData(data, L"\\\\?\\C:\\l"), std::nullopt);
}

}  // namespace
