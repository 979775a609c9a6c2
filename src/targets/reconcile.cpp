#include "targets/reconcile.h"

#include "sys/attributes.h"
#include "sys/cp1251.h"
#include "sys/path.h"
#include "targets/target_attributes.h"

namespace targets {
namespace {

bool isKindOnDisk(list::EntryKind kind, const sys::ItemStatus& target) {
    return kind == list::EntryKind::Folder ? target.isFolder() : target.isFile();
}

}  // namespace

RecordedEntry readRecordedEntry(std::u16string_view line) {
    return {list::entryKind(line), list::isRecordedHidden(line), list::entryPathView(line)};
}

RecordedEntry readRecordedEntryCp1251(std::u16string_view line, std::deque<std::u16string>& converted) {
    // A line the code page holds converts one character to one byte, letters
    // and path alike, so it reads the same either way; only a line with a
    // character outside the code page needs the conversion itself.
    if (sys::cp1251::roundTrips(line)) return readRecordedEntry(line);
    const std::string bytes = sys::cp1251::encode(line);
    converted.push_back(sys::cp1251::decode(list::entryPathBytes(bytes)));
    return {list::entryKindBytes(bytes), list::isRecordedHiddenBytes(bytes), converted.back()};
}

LineAction decideLine(const RecordedEntry& entry, const sys::ItemStatus& target, PassVariant variant) {
    const bool undo = variant == PassVariant::Undo;
    const bool hidden = target.isPresent() && isHiddenWord(target.word);
    if (entry.kind == list::EntryKind::Neither) return undo && hidden ? LineAction::Show : LineAction::Keep;
    if (entry.path.empty()) return LineAction::Remove;
    if (target.isCannotTell()) return LineAction::Keep;
    if (!isKindOnDisk(entry.kind, target))
        return undo && hidden ? LineAction::ShowAndRemoveIfHolderThere : LineAction::RemoveIfHolderThere;

    if (!entry.hidden && hidden) return LineAction::Show;
    if (entry.hidden && !hidden) return LineAction::Hide;
    return LineAction::Keep;
}

sys::ItemStatus readTarget(sys::FileSystem& files, const RecordedEntry& entry, PassVariant variant) {
    if (entry.path.empty()) return sys::ItemStatus::notFound();
    if (entry.kind == list::EntryKind::Neither && variant == PassVariant::Login) return sys::ItemStatus::notFound();
    return files.status(entry.path);
}

LineOutcome reconcileTarget(sys::FileSystem& files, const RecordedEntry& entry) {
    // One status read answers both the existence test and the hidden rule,
    // which keeps a pass over a long list at one status read per line.
    return reconcileReadTarget(files, entry, readTarget(files, entry));
}

LineOutcome reconcileReadTarget(sys::FileSystem& files, const RecordedEntry& entry, const sys::ItemStatus& target,
                                PassVariant variant, bool* shown) {
    // Where no word is written (or the write fails), the word read is the
    // one that stays, and any second record of it is brought in step.
    const auto show = [&] {
        const bool done = static_cast<bool>(files.setAttributes(entry.path, kShowWord));
        if (!done) files.noteAttributes(entry.path, target.word);
        if (shown) *shown = done;
        return done;
    };
    const LineAction action = decideLine(entry, target, variant);
    switch (action) {
        case LineAction::Keep:
            if (target.isPresent()) files.noteAttributes(entry.path, target.word);
            return LineOutcome::Keep;
        case LineAction::Show: show(); return LineOutcome::Keep;
        case LineAction::Hide:
            if (!files.setAttributes(entry.path, kHideWord)) files.noteAttributes(entry.path, target.word);
            return LineOutcome::Keep;
        case LineAction::Remove: return LineOutcome::Remove;
        case LineAction::ShowAndRemoveIfHolderThere:
        case LineAction::RemoveIfHolderThere: {
            // An item shown has its records follow its word already.
            const bool showing = action == LineAction::ShowAndRemoveIfHolderThere;
            if (showing) show();
            if (!files.status(sys::holdingFolder(std::u16string(entry.path))).isFolder()) return LineOutcome::Keep;
            // The name leaves the folder's records with its line; an item of
            // the other kind by that name has them follow its own word.
            if (!target.isPresent())
                files.noteGone(entry.path);
            else if (!showing)
                files.noteAttributes(entry.path, target.word);
            return LineOutcome::Remove;
        }
    }
    return LineOutcome::Keep;
}

}  // namespace targets
