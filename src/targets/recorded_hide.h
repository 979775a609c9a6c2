#pragma once
#include <cstddef>
#include <vector>

#include "sys/file_system.h"
#include "targets/reconcile.h"
#include "targets/reconcile_pass.h"

// A hide from the recovery record, weighed against the list and the disk.
namespace targets {

// What the disk says of a recorded hide's target.
struct RecordedTarget {
    sys::ItemStatus status;
    // For a target not found: whether the folder that would hold it is
    // there, with its volume (holderThere). One on a stick that is not
    // plugged in is not gone.
    bool holderThere = true;
};

enum class RecordedHide {
    Settled,            // its path is on a line, or the target is gone or shown: nothing to do
    HiddenWithoutLine,  // it still reads hidden and no line names it: it would be lost
    Undecided,          // the system cannot tell, or its volume is away: keep it on record for a later look
};

RecordedHide judgeRecordedHide(bool onALine, const RecordedTarget& target);

// The targets of the recorded entries as they read now, in the entries'
// order, their calls side by side as the pass makes them. An entry that
// names no target reads as gone.
std::vector<RecordedTarget> readRecordedTargets(sys::FileSystem& files, const std::vector<RecordedEntry>& entries,
                                                std::size_t callsInFlight = kPassCallsInFlight);

// A recorded hide is let go because its target reads shown only once that
// word lasts: a power cut could otherwise bring back a hidden target that
// nothing names. Where the words cannot be made to last, those targets count
// as ones that cannot be told, and their hides stay on record.
void makeShownTargetsLast(sys::FileSystem& files, const std::vector<RecordedEntry>& entries,
                          std::vector<RecordedTarget>& targets);

}  // namespace targets
