#include "targets/recorded_hide.h"

#include <memory>

#include "sys/bounded_workers.h"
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
    std::vector<RecordedTarget> targets(entries.size(), RecordedTarget{sys::ItemStatus::notFound(), true});
    // No record, as at most logins: no batch, whose start reads the mount tables.
    if (entries.empty()) return targets;
    // Only reads: no order among them matters. One batch, so that the
    // system's mount tables are read once for all of them.
    const std::unique_ptr<sys::Batch> batch = files.startBatch();
    sys::runBounded(entries.size(), callsInFlight, [&](std::size_t i) {
        const RecordedEntry& entry = entries[i];
        if (entry.kind == list::EntryKind::Neither || entry.path.empty()) return;
        RecordedTarget& target = targets[i];
        target.status = files.status(entry.path);
        if (target.status.isNotFound()) target.holderThere = holderThere(files, entry.path);
    });
    return targets;
}

void makeShownTargetsLast(sys::FileSystem& files, const std::vector<RecordedEntry>& entries,
                          std::vector<RecordedTarget>& targets) {
    std::vector<std::size_t> shown;
    std::vector<std::u16string> paths;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const sys::ItemStatus& item = targets[i].status;
        if (!item.isPresent() || isHiddenWord(item.word)) continue;
        shown.push_back(i);
        paths.emplace_back(entries[i].path);
    }
    if (paths.empty()) return;
    const sys::Outcome lasting = files.makeWordsLast(paths);
    if (lasting) return;
    for (const std::size_t i : shown) targets[i].status = sys::ItemStatus::cannotTell(lasting.reason);
}

}  // namespace targets
