#include "targets/reconcile.h"

#include "sys/attributes.h"
#include "sys/cp1251.h"
#include "sys/path.h"
#include "targets/target_attributes.h"

namespace targets {
namespace {

bool IsKindOnDisk(list::EntryKindValue kind, const sys::ItemStatus& target) {
    return kind == list::EntryKindValue::Folder ? target.isFolder() : target.isFile();
}

}  // namespace

RecordedEntry ReadRecordedEntry(std::u16string_view line) {
    return {list::EntryKind(line), list::IsRecordedHidden(line), list::EntryPath(line)};
}

RecordedEntry ReadRecordedEntryCp1251(std::u16string_view line) {
    // A line the code page holds converts one character to one byte, letters
    // and path alike, so it reads the same either way; only a line with a
    // character outside the code page needs the conversion itself.
    if (sys::cp1251::roundTrips(line)) return ReadRecordedEntry(line);
    const std::string bytes = sys::cp1251::encode(line);
    return {list::EntryKindBytes(bytes), list::IsRecordedHiddenBytes(bytes),
            sys::cp1251::decode(list::EntryPathBytes(bytes))};
}

LineAction DecideLine(const RecordedEntry& entry, const sys::ItemStatus& target) {
    if (entry.kind == list::EntryKindValue::Neither) return LineAction::Keep;
    if (entry.path.empty()) return LineAction::Remove;
    if (target.isCannotTell()) return LineAction::Keep;
    if (!IsKindOnDisk(entry.kind, target)) return LineAction::RemoveIfHolderThere;

    const bool hidden = IsHiddenWord(target.word);
    if (!entry.hidden && hidden) return LineAction::Show;
    if (entry.hidden && !hidden) return LineAction::Hide;
    return LineAction::Keep;
}

LineOutcome ReconcileTarget(sys::FileSystem& files, const RecordedEntry& entry) {
    // One status read answers both the existence test and the hidden rule,
    // which keeps a pass over a long list at one status read per line.
    const sys::ItemStatus target = entry.kind == list::EntryKindValue::Neither || entry.path.empty()
                                       ? sys::ItemStatus::notFound()
                                       : files.status(entry.path);
    // Where no word is written (or the write fails), the word read is the
    // one that stays, and any second record of it is brought in step.
    switch (DecideLine(entry, target)) {
        case LineAction::Keep:
            if (target.isPresent()) files.noteAttributes(entry.path, target.word);
            return LineOutcome::Keep;
        case LineAction::Show:
            if (!files.setAttributes(entry.path, kShowWord)) files.noteAttributes(entry.path, target.word);
            return LineOutcome::Keep;
        case LineAction::Hide:
            if (!files.setAttributes(entry.path, kHideWord)) files.noteAttributes(entry.path, target.word);
            return LineOutcome::Keep;
        case LineAction::Remove: return LineOutcome::Remove;
        case LineAction::RemoveIfHolderThere:
            return files.status(sys::parentFolder(entry.path)).isFolder() ? LineOutcome::Remove : LineOutcome::Keep;
    }
    return LineOutcome::Keep;
}

}  // namespace targets
