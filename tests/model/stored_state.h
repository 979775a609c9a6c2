#pragma once
#include <optional>
#include <stdexcept>
#include <string>

#include "sys/attributes.h"

// What the disk itself holds for an item, read by the model with readers of
// its own, written from the documented formats and sharing no code with the
// program's file system layer: a name the program misspells, or a form it
// gets wrong, then fails the model instead of reading back as the program
// wrote it.
namespace model {

// A stored value in no form the program writes: the model's tree holds only
// what the program and the model wrote.
class UnreadableState : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The item's attribute word, directory bit included: on Linux the
// `user.DOSATTRIB` text `0x%x` (lower-case hex, no NUL, the directory bit set
// exactly for a folder), or 0x20 for a file and 0x10 for a folder with none
// stored; on Windows the system's own word. Nothing when no item is there.
std::optional<sys::AttributeWord> storedWord(const std::u16string& path);

// Stores the word as another program would, in the same form: what the user
// changes outside the program (READONLY set with attrib, say).
void storeWord(const std::u16string& path, sys::AttributeWord word);

// Whether the `.hidden` list of the item's folder names it (a line of the
// name exactly, each line ended by LF); nothing where the desktop keeps no
// such lists (Windows).
std::optional<bool> listedForDesktop(const std::u16string& path);

}  // namespace model
