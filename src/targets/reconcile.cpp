#include "targets/reconcile.h"

#include "sys/attributes.h"
#include "sys/cp1251.h"
#include "sys/path.h"
#include "targets/target_attributes.h"

namespace targets {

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

bool writesAWord(LineAction action) { return action == LineAction::Show || action == LineAction::Hide; }

LineAction decideLine(const RecordedEntry& entry, const sys::ItemStatus& target, PassVariant variant) {
    const bool undo = variant == PassVariant::Undo;
    const bool hidden = target.isPresent() && isHiddenWord(target.word);
    if (entry.kind == list::EntryKind::Neither) return undo && hidden ? LineAction::Show : LineAction::Keep;
    if (entry.path.empty()) return LineAction::Remove;
    if (target.isCannotTell()) return LineAction::Keep;
    // An item of the other kind is the one the line's hide or show acted on.
    if (!target.isPresent()) return LineAction::RemoveIfHolderThere;

    if (!entry.hidden && hidden) return LineAction::Show;
    if (entry.hidden && !hidden) return LineAction::Hide;
    return LineAction::Keep;
}

namespace {

// Lines whose target no pass reads: an empty path, and at the login a line of neither kind.
bool targetRead(const RecordedEntry& entry, PassVariant variant) {
    return !entry.path.empty() && (entry.kind != list::EntryKind::Neither || variant != PassVariant::Login);
}

}  // namespace

sys::ItemStatus readTarget(sys::FileSystem& files, const RecordedEntry& entry, PassVariant variant) {
    return targetRead(entry, variant) ? files.status(entry.path) : sys::ItemStatus::notFound();
}

sys::ItemStatus readAndNoteTarget(sys::FileSystem& files, const RecordedEntry& entry, PassVariant variant) {
    return targetRead(entry, variant) ? files.statusNoted(entry.path) : sys::ItemStatus::notFound();
}

bool holderThere(sys::FileSystem& files, std::u16string_view path) {
    const std::u16string holder = sys::holdingFolder(std::u16string(path));
    return files.status(holder).isFolder() && !files.volumeAway(holder);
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
        case LineAction::RemoveIfHolderThere:
            if (!holderThere(files, entry.path)) return LineOutcome::Keep;
            // The name leaves the folder's records with its line.
            files.noteGone(entry.path);
            return LineOutcome::Remove;
    }
    return LineOutcome::Keep;
}

}  // namespace targets
