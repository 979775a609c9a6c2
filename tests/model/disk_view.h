#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/headless_program.h"
#include "support/temp_folder.h"
#include "sys/attributes.h"
#include "tree.h"

// The model's tree on the disk, and what the checks read of it and of the
// window: where each place is, the raw files, the lines and the items they
// name. Files are decoded by the scenario runner's reader, never the program's.
namespace model {

using Paths = std::set<std::u16string>;

// The entries a login types: the first password, and two others.
inline const std::u16string kEntries[] = {u"alpha", u"beta", u"gamma"};

std::u16string placePath(const support::TempFolder& root, int place);
// Where a target the user moved away waits.
std::u16string awayPath(const support::TempFolder& root, int target);
// Where a volume that went away waits.
std::u16string volumeAwayPath(const support::TempFolder& root, int volume);
// Makes the volumes, their targets, and the folders where what went away waits.
void makeTree(const support::TempFolder& root, const std::u16string (&paths)[kPlaces]);

// Hidden as the program hides: exactly SYSTEM and HIDDEN on the raw word, the
// directory bit for a folder, ARCHIVE allowed. Nothing there is nothing hidden.
bool isHiddenWord(std::optional<sys::AttributeWord> word);

// The file's bytes; nothing when it cannot be read.
std::optional<std::string> readRaw(const std::u16string& path);
// The lines of a list file, read by the scenario runner's own decoder; nothing when it is no list file.
std::optional<std::vector<std::u16string>> decodedLines(const std::string& bytes);
// The lines of the open list; none while locked or ended.
std::vector<std::u16string> liveLines(support::HeadlessProgram& program);

bool isSeparator(char16_t c);
// The item a path names: trailing separators name the folder itself.
std::u16string itemPath(std::u16string path);
std::u16string withSeparator(const std::u16string& path);
// The items the lines name.
Paths pathsOf(const std::vector<std::u16string>& lines);

// The items named by the lines of the live list, the list file and the recovery record.
struct Named {
    Paths live;
    Paths listFile;
    Paths record;
    bool anywhere(const std::u16string& path) const {
        return live.contains(path) || listFile.contains(path) || record.contains(path);
    }
};

}  // namespace model
