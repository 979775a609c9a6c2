#pragma once
#include <deque>
#include <string>
#include <string_view>

#include "list/entry_line.h"
#include "sys/file_system.h"

// One line's share of the reconcile pass, with no window state: what the line
// records, and bringing its target to that state.
namespace targets {

// A view into its line, which must outlive it: a pass over a long list
// copies no path.
struct RecordedEntry {
    list::EntryKind kind = list::EntryKind::Neither;
    bool hidden = false;
    std::u16string_view path;
};

// The line as it stands, letters tested on UTF-16 characters.
RecordedEntry readRecordedEntry(std::u16string_view line);
// The line converted to Windows-1251, letters tested on its bytes and the path
// converted back, as the lines of the list file are read. A path that the
// conversion changes is kept in `converted`, which must outlive the entry.
RecordedEntry readRecordedEntryCp1251(std::u16string_view line, std::deque<std::u16string>& converted);

enum class LineOutcome { Keep, Remove };

// The login's pass brings each line's target to the state the line records,
// whichever kind the item at the path is now: hide and show act on either
// kind, so a file line whose file became a folder of that name still names
// the item its hide concealed. Undo's does the same and, as undo shows every
// restored line's target before its pass hides again what the lines record
// hidden, also shows a hidden target of a line of neither kind. Each target
// so gets one write at most, and none when it already reads as it will end.
enum class PassVariant { Login, Undo };

// What the pass does about one line, decided from what the line records and
// the one status read of its target, nothing else.
enum class LineAction {
    Keep,                 // as recorded, cannot be told, or a line of neither kind
    Show,                 // write the show word
    Hide,                 // write the hide word
    RemoveIfHolderThere,  // not found: the line goes if the folder that held it is there (holderThere)
    Remove,               // an empty path names nothing
};

// Whether the action writes a word to the target.
bool writesAWord(LineAction action);

// A line of neither kind is left alone (undo shows its target when hidden);
// one with an empty path names nothing and goes. A target that cannot be
// told keeps its line untouched.
LineAction decideLine(const RecordedEntry& entry, const sys::ItemStatus& target,
                      PassVariant variant = PassVariant::Login);

// Whether the folder that should hold the item at path is there, with its
// volume: a folder that is missing or cannot be told is not, nor one where a
// volume belongs that is not mounted now (sys::FileSystem::volumeAway), such
// as the empty mount point of a stick that is out. Only then is an item not
// found there gone.
bool holderThere(sys::FileSystem& files, std::u16string_view path);

// Brings an existing target, of either kind, to the state the line records.
// A line whose target is not found is to be removed, but only when its
// holder is there (holderThere): a target on a drive, memory stick or share
// that is not connected, or one whose presence the system cannot tell
// (access denied, an I/O error), keeps its line and is not touched.
LineOutcome reconcileTarget(sys::FileSystem& files, const RecordedEntry& entry);

// reconcileTarget in its two steps: the one status read of the line's target
// (none for a line that names nothing), then what the line does with it.
// shown, when given, tells whether the show word was written.
sys::ItemStatus readTarget(sys::FileSystem& files, const RecordedEntry& entry,
                           PassVariant variant = PassVariant::Login);
// readTarget as a pass's first read of the line (sys::FileSystem::statusNoted):
// the word of a target that is there is noted as keeping the line notes it,
// so that a line that then has nothing to write is done.
sys::ItemStatus readAndNoteTarget(sys::FileSystem& files, const RecordedEntry& entry,
                                  PassVariant variant = PassVariant::Login);
LineOutcome reconcileReadTarget(sys::FileSystem& files, const RecordedEntry& entry, const sys::ItemStatus& target,
                                PassVariant variant = PassVariant::Login, bool* shown = nullptr);

}  // namespace targets
