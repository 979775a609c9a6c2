#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "sys/file_system.h"
#include "sys/line_store.h"
#include "targets/reconcile.h"

// The disk's side of the passes over a whole list, run by the login and by
// undo. On a network share or a USB disk every call waits for the device, so
// the lines' calls are made concurrently; the outcome is the one the lines
// would have in order, one after another, call for call.
namespace targets {

// File-system calls a pass keeps waiting at once: enough to hide a share's
// round trips, few enough not to flood a server.
inline constexpr std::size_t kPassCallsInFlight = 32;

// A key shared by every spelling of a path that may name one item on some
// volume: letter case (Latin and Cyrillic) and the separator's form are
// ignored, and so are trailing separators. Two paths with different keys
// name different items as far as the pass can tell.
std::uint64_t sameTargetKey(std::u16string_view path);

// What each line records (readRecordedEntry, or readRecordedEntryCp1251
// when the lines are read as the list file's bytes), the lines read side by
// side: the entries view the lines, and the paths that the conversion
// changes, kept in `converted`; both must outlive them.
std::vector<RecordedEntry> readRecordedEntries(const sys::LineStore& lines, bool asListFileBytes,
                                               std::deque<std::u16string>& converted);

// reconcileTarget for every entry, their outcomes in the entries' order.
// Lines that may name one item (see sameTargetKey) or that the system
// reports as one item (sys::ItemIdentity: the same item through `..`, a
// link or a short name) are taken one after another, in their order, as
// each may see what the one before wrote; lines of different items are
// independent and run side by side. Where a status read tells no identity,
// it is asked for (sys::FileSystem::identityOf) only where a write is due
// and another line may name the same item (linesToIdentify). The calls are
// one batch (sys::FileSystem::startBatch).
std::vector<LineOutcome> reconcileTargets(sys::FileSystem& files, const std::vector<RecordedEntry>& entries,
                                          std::size_t callsInFlight = kPassCallsInFlight);

// Undo's pass over the restored lines (PassVariant::Undo): the outcomes in
// the entries' order, and the lines whose targets got the show word, which
// must last before anything that relies on them being shown.
struct UndoPass {
    std::vector<LineOutcome> outcomes;
    std::vector<std::size_t> shownLines;
};
UndoPass undoTargets(sys::FileSystem& files, const std::vector<RecordedEntry>& entries,
                     std::size_t callsInFlight = kPassCallsInFlight);

}  // namespace targets
