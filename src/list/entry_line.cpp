/*
 * Reads an entry line by counting back from its end, so the path may have any length and hold
 * spaces or tag words. The templates serve both UTF-16 and Windows-1251 lines, differing only in
 * the letter table passed in. The kind is settled first, because it decides which letter means
 * hidden.
 */
#include "list/entry_line.h"

namespace list {
namespace {

// Both offsets count from 1 at the last character. In the tag of a hidden folder the 12th from the
// end is П and the 4th is Р; a hidden file has Ф and Ы there. Changing a tag's layout means
// changing these too.
constexpr std::size_t kKindFromEnd = 12;
constexpr std::size_t kStateFromEnd = 4;

// The letters as UTF-16 code units and as Windows-1251 bytes.
struct Letters {
    unsigned folder;        // П
    unsigned file;          // Ф
    unsigned folderHidden;  // Р
    unsigned fileHidden;    // Ы
};
constexpr Letters kWideLetters{0x041F, 0x0424, 0x0420, 0x042B};
constexpr Letters kByteLetters{0xCF, 0xD4, 0xD0, 0xDB};

template <class Char>
unsigned codeAt(std::basic_string_view<Char> line, std::size_t fromEnd) {
    // Without the unsigned step a signed char 0xCF would widen to 0xFFFFFFCF and match no letter.
    // The line must hold at least fromEnd characters.
    return static_cast<std::make_unsigned_t<Char>>(line[line.size() - fromEnd]);
}

template <class Char>
EntryKind kindOf(std::basic_string_view<Char> line, const Letters& letters) {
    if (line.size() < kKindFromEnd) return EntryKind::Neither;
    const unsigned letter = codeAt(line, kKindFromEnd);
    if (letter == letters.folder) return EntryKind::Folder;
    if (letter == letters.file) return EntryKind::File;
    return EntryKind::Neither;
}

template <class Char>
bool recordedHidden(std::basic_string_view<Char> line, const Letters& letters) {
    // Neither returns before any read; the other kinds imply 12 characters, enough for the state
    // letter.
    switch (kindOf(line, letters)) {
        case EntryKind::Folder: return codeAt(line, kStateFromEnd) == letters.folderHidden;
        case EntryKind::File: return codeAt(line, kStateFromEnd) == letters.fileHidden;
        case EntryKind::Neither: return false;
    }
    return false;
}

template <class Char>
std::basic_string_view<Char> pathOf(std::basic_string_view<Char> line) {
    if (line.size() <= kTagLength) return {};
    return line.substr(0, line.size() - kTagLength);
}

}  // namespace

std::u16string entryPath(std::u16string_view line) { return std::u16string(pathOf(line)); }
std::u16string_view entryPathView(std::u16string_view line) { return pathOf(line); }
EntryKind entryKind(std::u16string_view line) { return kindOf(line, kWideLetters); }
bool isRecordedHidden(std::u16string_view line) { return recordedHidden(line, kWideLetters); }

std::string entryPathBytes(std::string_view line) { return std::string(pathOf(line)); }
EntryKind entryKindBytes(std::string_view line) { return kindOf(line, kByteLetters); }
bool isRecordedHiddenBytes(std::string_view line) { return recordedHidden(line, kByteLetters); }

std::u16string buildEntryLine(std::u16string_view path, EntryKind kind, bool hidden) {
    std::u16string line(path);
    // Any kind but Folder gets a file tag, Neither included.
    if (kind == EntryKind::Folder) return line + (hidden ? TagFolderHidden : TagFolderShown);
    return line + (hidden ? TagFileHidden : TagFileShown);
}

}  // namespace list
