#pragma once
#include <string>
#include <string_view>

// An entry line is a target's full path followed by one of four 14-character
// status tags that record the kind (folder or file) and the state the program
// last left the target in. Every command reads these back out of the line.
namespace list {

inline constexpr std::size_t kTagLength = 14;

inline const std::u16string TagFolderShown = u"  ПАПКА       ";
inline const std::u16string TagFolderHidden = u"  ПАПКА СКРЫТА";
inline const std::u16string TagFileShown = u"  ФАЙЛ        ";
inline const std::u16string TagFileHidden = u"  ФАЙЛ СКРЫТ  ";

enum class EntryKind { Neither, Folder, File };

// The path: the line without its last 14 characters; empty for a short line.
std::u16string entryPath(std::u16string_view line);
std::u16string_view entryPathView(std::u16string_view line);
// Read from the kind letter, 12th from the end.
EntryKind entryKind(std::u16string_view line);
// Read from the state letter, 4th from the end, by the line's kind.
bool isRecordedHidden(std::u16string_view line);

// The same readers on a line held as Windows-1251 bytes, where each tag
// character is one byte.
std::string entryPathBytes(std::string_view line);
EntryKind entryKindBytes(std::string_view line);
bool isRecordedHiddenBytes(std::string_view line);

// A line: the path followed by the tag of its kind and state.
std::u16string buildEntryLine(std::u16string_view path, EntryKind kind, bool hidden);

}  // namespace list
