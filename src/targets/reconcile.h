#pragma once
#include <string>
#include <string_view>

#include "list/entry_line.h"
#include "sys/file_system.h"

// One line's share of the reconcile pass, with no window state: what the line
// records, and bringing its target to that state.
namespace targets {

struct RecordedEntry {
    list::EntryKindValue kind = list::EntryKindValue::Neither;
    bool hidden = false;
    std::u16string path;
};

// The line as it stands, letters tested on UTF-16 characters.
RecordedEntry ReadRecordedEntry(std::u16string_view line);
// The line converted to Windows-1251, letters tested on its bytes and the path
// converted back, as the lines of the list file are read.
RecordedEntry ReadRecordedEntryCp1251(std::u16string_view line);

enum class LineOutcome { Keep, Remove };

// Brings an existing target to the state the line records. A line whose
// target is gone, as the kind it records, is to be removed, but only when the
// folder that should hold it is there: a target on a drive, memory stick or
// share that is not connected keeps its line and is not touched. A line of
// neither kind is left alone; one with an empty path names nothing and goes.
LineOutcome ReconcileTarget(sys::FileSystem& files, const RecordedEntry& entry);

}  // namespace targets
