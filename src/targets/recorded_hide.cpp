/*
 * Reads how the targets of recorded hides stand on disk, then judges each one without any further
 * disk call. The reader looks up the holding folder only for a target not found, the one case in
 * which the judge consults it.
 */
#include "targets/recorded_hide.h"

#include "sys/bounded_workers.h"
#include "sys/path.h"
#include "targets/target_attributes.h"

namespace targets {

RecordedHide judgeRecordedHide(bool onALine, const RecordedTarget& target) {
    if (onALine) return RecordedHide::Settled;
    const sys::ItemStatus& item = target.status;
    if (item.isCannotTell()) return RecordedHide::Undecided;
    // The rule the list's lines follow: gone only when its folder is there.
    if (item.isNotFound()) return target.holderThere ? RecordedHide::Settled : RecordedHide::Undecided;
    return isHiddenWord(item.word) ? RecordedHide::HiddenWithoutLine : RecordedHide::Settled;
}

std::vector<RecordedTarget> readRecordedTargets(sys::FileSystem& files, const std::vector<RecordedEntry>& entries,
                                                std::size_t callsInFlight) {
    // Sized up front, so each call writes only its own element. An entry skipped below keeps this
    // value, not found with its holder there, which is judged Settled.
    std::vector<RecordedTarget> targets(entries.size(), RecordedTarget{sys::ItemStatus::notFound(), true});
    // Only reads: no order among them matters.
    sys::runBounded(entries.size(), callsInFlight, [&](std::size_t i) {
        const RecordedEntry& entry = entries[i];
        if (entry.kind == list::EntryKind::Neither || entry.path.empty()) return;
        RecordedTarget& target = targets[i];
        target.status = files.status(entry.path);
        if (target.status.isNotFound())
            target.holderThere = files.status(sys::holdingFolder(std::u16string(entry.path))).isFolder();
    });
    return targets;
}

}  // namespace targets
