#include "targets/recorded_hide.h"

#include "targets/target_attributes.h"

namespace targets {

RecordedHide judgeRecordedHide(bool onALine, const sys::ItemStatus& target) {
    if (onALine) return RecordedHide::Settled;
    if (target.isCannotTell()) return RecordedHide::Undecided;
    if (target.isPresent() && isHiddenWord(target.word)) return RecordedHide::HiddenWithoutLine;
    return RecordedHide::Settled;
}

}  // namespace targets
