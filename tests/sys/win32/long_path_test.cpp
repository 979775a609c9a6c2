/*
 * Checks, against tables of literal paths, how a UTF-16 path becomes the wide string given to
 * Win32, and which paths the shell can be given without a name changing. Absolute paths have fixed
 * expected results, while relative ones are compared with the process's current folder, read at
 * run time. The conversion is tried both as a returned string and as a write into a caller's
 * buffer, and the two must agree.
 */
#include "sys/win32/long_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using sys::win32::shellNamesExactly;
using sys::win32::systemPath;

std::wstring currentFolder() {
    wchar_t folder[MAX_PATH];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, folder);
    // On success the length leaves out the terminating null; a failed call returns 0 and so gives
    // an empty string.
    return std::wstring(folder, length);
}

// Every absolute path gets the prefix of its kind, whatever its length, and
// keeps each name exactly: Win32's clean-up would drop a trailing dot or space
// and turn a device name into the device.
TEST(SystemPath, NamesExactlyTheItemAtAnyLength) {
    struct Case {
        const char* what;
        std::u16string path;
        std::wstring expected;
    };
    // 300 characters in one name exceed MAX_PATH (260) whatever folder precedes it.
    const std::u16string longName(300, u'a');
    // In C:/data/./skip/../f the dot vanishes and .. cancels skip, leaving C:\data\f. Server and
    // share together act as a root that .. cannot climb past. A path already prefixed keeps even
    // its dot.
    const Case cases[] = {
        {"drive path", u"C:\\Users\\x\\file.txt", L"\\\\?\\C:\\Users\\x\\file.txt"},
        {"forward slashes, . and ..", u"C:/data/./skip/../f", L"\\\\?\\C:\\data\\f"},
        {".. stops at the root", u"C:\\..\\..\\x", L"\\\\?\\C:\\x"},
        {"repeated and trailing separators", u"C:\\\\data\\\\dir\\", L"\\\\?\\C:\\data\\dir"},
        {"a drive's root", u"C:\\", L"\\\\?\\C:\\"},
        {"trailing dot", u"C:\\x\\a.", L"\\\\?\\C:\\x\\a."},
        {"trailing space", u"C:\\x\\b ", L"\\\\?\\C:\\x\\b "},
        {"trailing dot of a file", u"C:\\x\\doc.txt.", L"\\\\?\\C:\\x\\doc.txt."},
        {"device names", u"C:\\x\\CON\\NUL\\COM1", L"\\\\?\\C:\\x\\CON\\NUL\\COM1"},
        {"network path", u"\\\\server\\share\\dir\\a.", L"\\\\?\\UNC\\server\\share\\dir\\a."},
        {"network path with ..", u"\\\\server\\share\\..\\dir", L"\\\\?\\UNC\\server\\share\\dir"},
        {"already prefixed", u"\\\\?\\C:\\data\\.\\x", L"\\\\?\\C:\\data\\.\\x"},
        {"a device", u"\\\\.\\COM1", L"\\\\.\\COM1"},
        {"past MAX_PATH", u"C:\\data\\" + longName, L"\\\\?\\C:\\data\\" + std::wstring(300, L'a')},
        {"a trailing .", u"C:\\data\\.", L"\\\\?\\C:\\data"},
        {"a trailing ..", u"C:\\data\\x\\..", L"\\\\?\\C:\\data"},
        {"names that begin with dots", u"C:\\.data\\..x\\...", L"\\\\?\\C:\\.data\\..x\\..."},
        {"a lower-case drive", u"c:\\data", L"\\\\?\\c:\\data"},
        {"one forward slash", u"C:\\data/x", L"\\\\?\\C:\\data\\x"},
    };
    // systemPathInto writes the same into a buffer that held something else.
    std::wstring reused = L"what a path before left here, longer than the next one";
    for (const Case& c : cases) {
        EXPECT_EQ(systemPath(c.path), c.expected) << c.what;
        // The buffer is not cleared between cases, so appending, or leaving the tail of a longer
        // result, would fail here.
        sys::win32::systemPathInto(c.path, reused);
        EXPECT_EQ(reused, c.expected) << c.what;
    }
}

TEST(SystemPath, RelativePathsAreTakenFromTheCurrentFolder) {
    const std::wstring folder = currentFolder();
    // The root taken below needs three characters, as in C:\.
    ASSERT_GE(folder.size(), 3u);
    EXPECT_EQ(systemPath(u"rel\\name."), L"\\\\?\\" + folder + L"\\rel\\name.");
    // A single leading backslash keeps only the current drive: from C:\work, \top becomes
    // \\?\C:\top.
    EXPECT_EQ(systemPath(u"\\top"), L"\\\\?\\" + folder.substr(0, 3) + L"top");
}

TEST(ShellNamesExactly, OnlyWhereWin32sCleanUpKeepsEveryName) {
    struct Case {
        std::u16string path;
        bool exact;
    };
    // CONSOLE and COM0 are ordinary names, but con.txt still means the device, as case and
    // extension do not matter.
    const Case cases[] = {
        {u"C:\\x\\doc.txt", true}, {u"C:\\x\\.hidden", true},
        {u"C:\\x\\..\\y", true},   {u"C:\\x\\CONSOLE", true},
        {u"C:\\x\\COM0", true},    {u"\\\\server\\share\\dir", true},
        {u"C:\\x\\a.", false},     {u"C:\\x\\b \\c", false},
        {u"C:\\x\\CON", false},    {u"C:\\x\\con.txt", false},
        {u"C:\\x\\lpt9", false},   {u"C:\\x\\Nul  ", false},
        {u"\\\\?\\C:\\x", false},  {u"C:\\x\\" + std::u16string(300, u'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shellNamesExactly(c.path), c.exact) << std::string(c.path.begin(), c.path.end());
}

}  // namespace
