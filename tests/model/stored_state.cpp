/*
 * Reads and writes the attribute word of an item directly on the disk, and looks up whether a
 * folder's .hidden file names it. On Windows the word is the file system's own; elsewhere it is
 * text in the extended attribute user.DOSATTRIB. An item that is not there gives nullopt, while
 * any other failure to read or store the word throws UnreadableState, so that the model does not
 * take an error for a state.
 */
#include "stored_state.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#endif

namespace model {

#ifndef _WIN32

namespace {

constexpr sys::AttributeWord kDirectoryBit = 0x10;

std::string named(const std::u16string& path) { return support::fsPath(path).string(); }

// "0x", then the word in lower-case hex without leading zeros, as printf's
// "0x%x" writes it.
std::optional<sys::AttributeWord> wordFromText(std::string_view text) {
    if (!text.starts_with("0x")) return std::nullopt;
    const std::string_view digits = text.substr(2);
    // Eight digits are 32 bits. A leading zero is refused unless it is the only digit: "0x0" is
    // read, "0x02" is not.
    if (digits.empty() || digits.size() > 8 || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
    sys::AttributeWord word = 0;
    for (const char digit : digits) {
        const bool decimal = digit >= '0' && digit <= '9';
        if (!decimal && !(digit >= 'a' && digit <= 'f')) return std::nullopt;
        // "0x22" gives 2, then 2 * 16 + 2 = 34.
        word = word * 16 + static_cast<sys::AttributeWord>(decimal ? digit - '0' : digit - 'a' + 10);
    }
    return word;
}

}  // namespace

std::optional<sys::AttributeWord> storedWord(const std::u16string& path) {
    const std::string name = named(path);
    struct stat info {};
    // lstat and the l-forms of the attribute calls look at a symbolic link itself, not at what it
    // points to.
    if (::lstat(name.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw UnreadableState("the model cannot look at " + name + ": " + std::strerror(errno));
    }
    const bool folder = S_ISDIR(info.st_mode);
    char value[256];
    const ssize_t size = ::lgetxattr(name.c_str(), "user.DOSATTRIB", value, sizeof value);
    if (size < 0) {
        // No attribute stored is a normal state and not an error: a folder then counts as 0x10, a
        // file as 0x20.
        if (errno == ENODATA) return folder ? kDirectoryBit : sys::AttributeWord{0x20};
        throw UnreadableState("the model cannot read the word of " + name + ": " + std::strerror(errno));
    }
    // The value has no terminating zero, so its size has to go along. One longer than the buffer
    // fails with ERANGE and has thrown above.
    const std::optional<sys::AttributeWord> word =
        wordFromText(std::string_view(value, static_cast<std::size_t>(size)));
    // The directory bit has to agree with what lstat found: 0x10 on a file is refused, and so is
    // 0x2 on a folder.
    if (!word || ((*word & kDirectoryBit) != 0) != folder)
        throw UnreadableState("the word of " + name + " is stored in no form the program writes");
    return word;
}

// Writes the word as given. For a folder it has to include the directory bit, or storedWord will
// refuse it afterwards.
void storeWord(const std::u16string& path, sys::AttributeWord word) {
    const std::string name = named(path);
    char text[16];
    // Lower case and no leading zeros, the one form wordFromText accepts. At most "0x", eight
    // digits and the zero, 11 of the 16 characters.
    const int size = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(word));
    // The flags 0 create the attribute or replace the one there.
    if (::lsetxattr(name.c_str(), "user.DOSATTRIB", text, static_cast<std::size_t>(size), 0) != 0)
        throw UnreadableState("the model cannot store the word of " + name + ": " + std::strerror(errno));
}

std::optional<bool> listedForDesktop(const std::u16string& path) {
    const std::filesystem::path item = support::fsPath(path);
    std::ifstream in(item.parent_path() / ".hidden", std::ios::binary);
    // A .hidden file that is missing or cannot be opened counts as one that lists nothing.
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = item.filename().string();
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // The whole line has to equal the name, byte for byte: "notes" does not match "notes.txt",
        // nor a line with a blank or '\r' at its end.
        if (std::string_view(text).substr(start, end - start) == name) return true;
        start = end + 1;
    }
    return false;
}

#else

std::optional<sys::AttributeWord> storedWord(const std::u16string& path) {
    const DWORD word = ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()));
    if (word != INVALID_FILE_ATTRIBUTES) return word;
    const DWORD error = ::GetLastError();
    // Either the item or a folder on its way is missing; both mean that it is not there.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    throw UnreadableState("the model cannot read the word of " + support::fsPath(path).string() + ": error " +
                          std::to_string(error));
}

void storeWord(const std::u16string& path, sys::AttributeWord word) {
    // The directory bit cannot be set through this call, so it is taken out. A word from
    // storedWord can thus be changed and handed back as it is.
    if (!::SetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str()), word & ~FILE_ATTRIBUTE_DIRECTORY))
        throw UnreadableState("the model cannot store the word of " + support::fsPath(path).string() + ": error " +
                              std::to_string(::GetLastError()));
}

// nullopt says that there is no such list here, which is not the same as false, an item not on the
// list.
std::optional<bool> listedForDesktop(const std::u16string&) { return std::nullopt; }

#endif

}  // namespace model
