#include "targets/reconcile.h"

#include "sys/attributes.h"
#include "sys/cp1251.h"
#include "sys/path.h"
#include "targets/target_attributes.h"

namespace targets {
namespace {

bool IsKindOnDisk(list::EntryKindValue kind, sys::AttributeWord word) {
    if (word == sys::kInvalidAttributes) return false;
    const bool folder = (word & sys::kAttributeDirectory) != 0;
    return kind == list::EntryKindValue::Folder ? folder : !folder;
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

LineOutcome ReconcileTarget(sys::FileSystem& files, const RecordedEntry& entry) {
    if (entry.kind == list::EntryKindValue::Neither) return LineOutcome::Keep;
    if (entry.path.empty()) return LineOutcome::Remove;

    // One attribute read answers both the existence test and the hidden rule,
    // which keeps a pass over a long list at one status read per line.
    const sys::AttributeWord word = files.attributes(entry.path);
    if (!IsKindOnDisk(entry.kind, word)) {
        if (files.directoryExists(sys::parentFolder(entry.path))) return LineOutcome::Remove;
        return LineOutcome::Keep;
    }

    // Where no word is written (or the write fails), the word read is the
    // one that stays, and any second record of it is brought in step.
    const bool hidden = IsHiddenWord(word);
    bool written = false;
    if (!entry.hidden && hidden) written = files.setAttributes(entry.path, kShowWord);
    if (entry.hidden && !hidden) written = files.setAttributes(entry.path, kHideWord);
    if (!written) files.noteAttributes(entry.path, word);
    return LineOutcome::Keep;
}

}  // namespace targets
