#pragma once
#include "sys/file_system.h"

// A hide from the recovery record, weighed against the list and the disk.
namespace targets {

enum class RecordedHide {
    Settled,            // its path is on a line, or the target is gone or shown: nothing to do
    HiddenWithoutLine,  // it still reads hidden and no line names it: it would be lost
    Undecided,          // the system cannot tell: keep it on record for a later look
};

RecordedHide judgeRecordedHide(bool onALine, const sys::ItemStatus& target);

}  // namespace targets
