#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sys/attributes.h"

// What the tests and the scenario runner need of the machine they run on,
// apart from the program's own file system: paths for the standard library,
// the current directory, and which system it is.
namespace support {

// "linux" or "windows": the platform names a scenario may be limited to.
const char* hostPlatformName();

// True under Wine, whose file layer does not keep ARCHIVE: a regular file
// always reads with it (a hidden file reads 0x26), a folder never. Windows
// and our Linux layer keep the word as written.
bool runningUnderWine();

// The things a scenario may require of the host ("requires X"): "linux",
// "windows", and "exact-attributes" (attribute words read back as written,
// which Wine does not do). Unknown names are refused.
bool isKnownRequirement(std::string_view name);
bool hostMeets(std::string_view requirement);

// Whether an attribute word read from the disk is the one expected: exact,
// except for the ARCHIVE bit under Wine, which does not keep it.
bool attributeWordMatches(sys::AttributeWord expected, sys::AttributeWord found);

// A scenario writes paths with "/". On Windows each "/" becomes "\", so that
// texts compare with the paths the program builds; a URL ("://") is kept.
std::string nativeSeparators(std::string_view utf8);

// A UTF-8 path as the standard library's file functions take it. On Windows
// it goes through UTF-16 (a narrow path would be read in the ANSI code page)
// and may take the "\\?\" form, so that paths past MAX_PATH work.
std::filesystem::path diskPath(const std::string& utf8);

// Makes an item deletable with all it holds: on Linux a folder gets search
// and write permission; on Windows any attribute (READONLY above all) goes.
// Best effort: a failure shows when the removal fails.
void openUpForRemoval(const std::filesystem::path& item, bool folder);
#ifdef _WIN32
// Removes a file, or a tree, given by its "\\?\" path through the Win32 calls themselves,
// which take such paths where std::filesystem's do not: every name exactly as
// it is (a trailing dot or space, a device name), at any length.
void removeWindowsTree(const std::wstring& systemPath);
#endif

// The short (8.3) spelling the volume keeps for an item's path, where it
// keeps one that differs from the path (Windows, Wine); else nothing.
std::optional<std::u16string> shortPathOf(const std::u16string& path);

// The current directory, for the program's next start.
void enterFolder(const std::string& utf8);
std::string currentFolder();

}  // namespace support
