#include "app/data_folder.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "access_control/secret_bytes.h"
#include "app/data_paths.h"
#include "storage/list_file_format.h"
#include "storage/recovery_record.h"
#include "sys/bounded_workers.h"
#include "sys/error_text.h"
#include "sys/system_error.h"
#include "targets/reconcile.h"
#include "targets/reconcile_pass.h"
#include "targets/target_attributes.h"

namespace app {
namespace {

using access_control::PasswordVerdict;

// A data folder that already reads exactly like this is left untouched.
constexpr sys::AttributeWord kHiddenFolderWord =
    sys::kAttributeDirectory | sys::kAttributeSystem | sys::kAttributeHidden;
constexpr sys::AttributeWord kSystemHiddenWord = sys::kAttributeSystem | sys::kAttributeHidden;

[[noreturn]] void throwFileError(sys::FileOperation operation, const std::u16string& path, const std::string& reason) {
    throw sys::SystemError(sys::fileErrorText(operation, path, reason));
}

// Makes the folder when it is missing and holds it open, once it is known to
// be the user's own: a folder that another user made, or pointed elsewhere,
// would hand him the password file and the list, or let him plant a list
// whose targets the next login hides. Creation failures and a folder that is
// not the user's throw and end the attempt; the attribute write may fail
// quietly.
std::unique_ptr<sys::OwnFolder> prepareFolder(sys::FileSystem& files, const std::u16string& folder) {
    const sys::ItemStatus item = files.status(folder);
    if (item.isCannotTell()) throwFileError(sys::FileOperation::Inspect, folder, item.reason);
    if (!item.isFolder()) files.createDirectory(folder);  // made private
    std::unique_ptr<sys::OwnFolder> own = files.openOwnFolder(folder);
    const sys::AttributeWord word = item.isFolder() ? item.word : files.attributes(folder);
    if (word != kHiddenFolderWord)
        files.setAttributes(folder, kSystemHiddenWord);
    else
        files.noteAttributes(folder, word);
    return own;
}

// A data file of ours read whole: nothing when it is not there. One that is
// there but cannot be read (or is over maxBytes) throws SystemError naming it,
// and is never taken for an empty one: the next save would write over it.
std::optional<std::string> readWhole(sys::FileSystem& files, const std::u16string& path, std::size_t maxBytes) {
    const sys::ItemStatus item = files.status(path);
    if (item.isNotFound()) return std::nullopt;
    if (item.isCannotTell()) throwFileError(sys::FileOperation::Inspect, path, item.reason);
    std::optional<std::string> bytes = files.readFile(path, maxBytes);
    if (!bytes) throwFileError(sys::FileOperation::ReadFile, path, sys::kFileTooLargeReason);
    return bytes;
}

struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view path) const { return std::hash<std::u16string_view>{}(path); }
};
using PathSet = std::unordered_set<std::u16string, PathHash, std::equal_to<>>;

// The paths that the lines name, to tell a recorded hide that has a line.
PathSet pathsOnLines(const sys::LineStore& lines) {
    PathSet paths;
    paths.reserve(lines.size());
    for (const std::u16string_view line : lines) paths.emplace(list::entryPath(line));
    return paths;
}

bool namesATarget(const targets::RecordedEntry& entry) {
    return entry.kind != list::EntryKind::Neither && !entry.path.empty();
}

std::u16string withoutTrailingSeparator(std::u16string path) {
    if (!path.empty() && path.back() == sys::kPathSeparator) path.pop_back();
    return path;
}

std::u16string inFolder(const std::u16string& folder, const std::u16string& name) {
    return folder + sys::kPathSeparator + name;
}

}  // namespace

DataFolder::DataFolder(sys::FileSystem& files, sys::Crypto& crypto, std::u16string workDir)
    : files_(files),
      crypto_(crypto),
      folder_(dataFolderPath(withoutTrailingSeparator(std::move(workDir)))),
      passwordFile_(inFolder(folder_, kPasswordFileName)),
      listFile_(inFolder(folder_, kListFileName)),
      recoveryFile_(inFolder(folder_, kRecoveryFileName)),
      lockFile_(inFolder(folder_, kLockFileName)) {}

DataFolder::Login DataFolder::logIn(std::u16string_view entry, const access_control::KeyDigits& keyDigits,
                                    unsigned iterations, bool newPassword) {
    const SingleThreadCheck::Entry entered(oneThread_);
    Login login;
    std::unique_ptr<sys::OwnFolder> own = prepareFolder(files_, folder_);
    // Once the lock is taken, the folder held with it stays for the whole run.
    if (!lock_) ownFolder_ = std::move(own);
    // Two programs on one data folder would write over each other's list.
    login.heldElsewhere = !takeLock();
    if (login.heldElsewhere) return login;

    const sys::ItemStatus item = newPassword ? sys::ItemStatus::notFound() : files_.status(passwordFile_);
    // Storing a new password over a file that may be there would replace the
    // user's password behind their back.
    if (item.isCannotTell()) throwFileError(sys::FileOperation::Inspect, passwordFile_, item.reason);
    if (item.isNotFound()) {
        // Atomic: a failure leaves the old password in force.
        storePassword(entry, iterations);
        login.verdict = PasswordVerdict::Accepted;
    } else if (std::optional<std::string> stored =
                   files_.readFile(passwordFile_, access_control::kMaxPasswordFileBytes)) {
        const access_control::WipeOnExit wipeStored(*stored);
        const access_control::PasswordFileCheck check =
            access_control::checkPasswordFile(*stored, entry, keyDigits, crypto_);
        login.verdict = check.verdict;
        if (check.verdict == PasswordVerdict::Accepted && check.legacyForm) {
            try {
                storePassword(entry, iterations);
            } catch (const sys::SystemError&) {
                // The legacy file stays whole and still opens with this
                // password; the next login tries the rewrite again.
            }
        }
    } else {
        login.verdict = PasswordVerdict::Damaged;
    }
    if (login.verdict != PasswordVerdict::Accepted) return login;
    // The window takes its snapshot from what is read now.
    listFileHoldsSnapshot_.reset();

    // Both files are read whole before the window changes: one that cannot be
    // read keeps it locked, so no save can ever write over it.
    try {
        login.listBytes = readList();
        listFileGone_ = !login.listBytes;
        login.recorded = readRecoveryRecord();
        std::vector<targets::RecordedEntry> entries;
        entries.reserve(login.recorded.size());
        for (const std::u16string& line : login.recorded) entries.push_back(targets::readRecordedEntry(line));
        login.recordedTargets = targets::readRecordedTargets(files_, entries);
        targets::makeShownTargetsLast(files_, entries, login.recordedTargets);
    } catch (const sys::SystemError&) {
        login.unreadable = std::current_exception();
    }
    return login;
}

bool DataFolder::takeLock() {
    if (lock_) return true;
    sys::LockAttempt attempt = files_.lockFile(lockFile_);
    if (attempt.heldElsewhere) return false;
    // Going on unlocked for any other failure (a folder in the lock file's
    // place, say) would let a second program in. Where the file system keeps
    // no locks, or the medium is read-only, there is no lock to be had.
    if (!attempt.lock && !attempt.noLocks) throwFileError(sys::FileOperation::OpenFile, lockFile_, attempt.reason);
    lock_ = std::move(attempt.lock);
    return true;
}

void DataFolder::ensureLockHeld() {
    if (!lock_) return;
    const sys::LockCheck check = lock_->stillHeld();
    switch (check.state) {
        case sys::LockCheck::State::Held: return;
        case sys::LockCheck::State::Replaced:
            throwFileError(sys::FileOperation::WriteFile, lockFile_, sys::kLockFileReplacedReason);
        case sys::LockCheck::State::FolderLost: throwFileError(sys::FileOperation::OpenFolder, folder_, check.reason);
    }
}

void DataFolder::storePassword(std::u16string_view entry, unsigned iterations) {
    ensureLockHeld();
    files_.replaceFile(passwordFile_, access_control::makePasswordFile(entry, crypto_, iterations));
}

void DataFolder::deleteDamagedPassword() {
    const SingleThreadCheck::Entry entered(oneThread_);
    const sys::Outcome deleted = files_.deleteFile(passwordFile_);
    if (!deleted) throwFileError(sys::FileOperation::DeleteFile, passwordFile_, deleted.reason);
}

std::optional<std::string> DataFolder::readList() {
    const SingleThreadCheck::Entry entered(oneThread_);
    return readWhole(files_, listFile_, storage::kMaxListFileBytes);
}

sys::LineStore DataFolder::saveList(std::int32_t width, const sys::LineStore& lines) {
    const SingleThreadCheck::Entry entered(oneThread_);
    // The last save's storage is this one's to encode into: a long list
    // written again and again is encoded into memory it touched before.
    std::string& bytes = spareListBytes_;
    const bool exact = storage::encodeListFileInto(width, lines, bytes);
    ensureLockHeld();
    // A replace that fails at its last step may leave the new file in place.
    listFileGone_ = false;
    // Throws with the old file whole; then nothing here claims the save
    // happened, and the snapshot stays the old one.
    files_.replaceFile(listFile_, bytes);
    listFileHoldsSnapshot_ = true;
    forgetSavedHides();
    if (exact) return lines;
    return storage::decodeListLines(std::string_view(bytes).substr(storage::kListHeaderSize));
}

void DataFolder::saveEmptyList() {
    const SingleThreadCheck::Entry entered(oneThread_);
    ensureLockHeld();
    const sys::ItemStatus item = files_.status(listFile_);
    // A list file left behind loads again at the next login, and hides again
    // what the user has shown since: that is a failed save.
    if (item.isCannotTell()) throwFileError(sys::FileOperation::Inspect, listFile_, item.reason);
    if (item.isPresent()) {
        const sys::Outcome deleted = files_.deleteFile(listFile_);
        if (!deleted && !files_.status(listFile_).isNotFound())
            throwFileError(sys::FileOperation::DeleteFile, listFile_, deleted.reason);
        // The snapshot stays the last list written, which is gone now.
        listFileHoldsSnapshot_ = false;
    }
    listFileGone_ = true;
    forgetSavedHides();
}

bool DataFolder::emptyListSaved() const {
    const SingleThreadCheck::Entry entered(oneThread_);
    return listFileGone_ && recordInStep_ &&
           std::none_of(keptHides_.begin(), keptHides_.end(), [](const KeptHide& kept) { return kept.onTheList; });
}

// Every hide is written down, durably, before the target gets its hidden
// word, and a save forgets it again: so a hidden item whose line never
// reached the list file (a kill, a crash, the end of the session, an undo) is
// found again at the next login, or shown again by the undo.
void DataFolder::recordHide(const std::u16string& path, list::EntryKind kind) {
    const SingleThreadCheck::Entry entered(oneThread_);
    std::u16string line = list::buildEntryLine(path, kind, true);
    for (KeptHide& kept : keptHides_) {
        if (kept.line != line) continue;
        // On record already: from now on it is this run's hide of a listed item.
        kept.sinceSave = true;
        kept.onTheList = true;
        return;
    }
    keptHides_.push_back({std::move(line), true, true});
    try {
        writeRecoveryRecord();
    } catch (const sys::SystemError&) {
        keptHides_.pop_back();
        throw;
    }
}

std::vector<std::u16string> DataFolder::readRecoveryRecord() {
    // Unread, the record would be deleted by the next save with the hides it
    // keeps: this is refused as an unreadable list is.
    const std::optional<std::string> bytes = readWhole(files_, recoveryFile_, storage::kMaxRecoveryFileBytes);
    if (!bytes) return {};
    return storage::decodeRecoveryRecord(*bytes);
}

std::vector<std::u16string> DataFolder::recoverHides(const std::vector<std::u16string>& recorded,
                                                     const std::vector<targets::RecordedTarget>& recordedTargets,
                                                     const sys::LineStore& lines) {
    const SingleThreadCheck::Entry entered(oneThread_);
    keptHides_.clear();
    // What is settled stays in the file until the next save rewrites it.
    recordInStep_ = recorded.empty();
    std::vector<std::u16string> recovered;
    if (recorded.empty()) return recovered;
    PathSet listed = pathsOnLines(lines);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        const targets::RecordedEntry entry = targets::readRecordedEntry(recorded[i]);
        if (!namesATarget(entry)) continue;
        switch (targets::judgeRecordedHide(listed.contains(entry.path), recordedTargets.at(i))) {
            case targets::RecordedHide::Settled: break;
            case targets::RecordedHide::HiddenWithoutLine:
                // Until the list is saved the record keeps it, against another kill.
                recovered.push_back(list::buildEntryLine(entry.path, entry.kind, true));
                keptHides_.push_back({recorded[i], false, true});
                listed.insert(std::u16string(entry.path));
                break;
            case targets::RecordedHide::Undecided: keptHides_.push_back({recorded[i], false, false}); break;
        }
    }
    return recovered;
}

bool DataFolder::listFileHolds(const sys::LineStore& lines) {
    if (!listFileHoldsSnapshot_) {
        std::optional<std::string> bytes;
        try {
            bytes = readList();
        } catch (const sys::SystemError&) {
            // Unread, it is taken not to hold them: they are written down again.
            return false;
        }
        std::optional<storage::ListFileContent> file;
        if (bytes) file = storage::decodeListFile(*bytes);
        listFileHoldsSnapshot_ = file ? storage::decodeListLines(file->text) == lines : lines.empty();
    }
    return *listFileHoldsSnapshot_;
}

DataFolder::Undone DataFolder::undo(const sys::LineStore& restored) {
    const SingleThreadCheck::Entry entered(oneThread_);
    std::deque<std::u16string> noConversion;
    const std::vector<targets::RecordedEntry> restoredEntries =
        targets::readRecordedEntries(restored, false, noConversion);
    const bool restoredOnListFile = !writeDownRestoredHides(restoredEntries, restored);

    Undone undone;
    const std::vector<KeptHide> keptBefore = keptHides_;
    std::vector<std::u16string> shown;
    const bool recordTouched = !keptHides_.empty() || !recordInStep_;
    {
        // The record's shows and the pass are one batch: each folder's
        // second record is written once, before the words are made to last.
        const std::unique_ptr<sys::Batch> batch = files_.startBatch();
        if (recordTouched) settleKeptHides(restored, restoredOnListFile, undone.relisted, shown);
        // One read of each restored line's target, and a write only where it
        // does not read as it is to end.
        const targets::UndoPass pass = targets::undoTargets(files_, restoredEntries);
        undone.outcomes = pass.outcomes;
        for (const std::size_t line : pass.shownLines) shown.emplace_back(restoredEntries[line].path);
    }

    // The record lets go of a hide only once the show that settles it lasts:
    // a power cut must not bring back a hidden item that nothing names.
    if (!files_.makeWordsLast(shown)) {
        keptHides_ = keptBefore;
        // Each stays on record until a login finds it settled.
        for (KeptHide& kept : keptHides_) kept.onTheList = false;
    }
    if (!recordTouched) return undone;
    try {
        writeRecoveryRecord();
    } catch (const sys::SystemError&) {
        // The old record stays: a superset, whose settled hides the next login passes over.
    }
    return undone;
}

// The pass that follows hides the restored lines' targets again. Where the
// list file no longer holds them (an empty list was saved since), the record
// must, before any of them is hidden.
bool DataFolder::writeDownRestoredHides(const std::vector<targets::RecordedEntry>& entries,
                                        const sys::LineStore& restored) {
    std::vector<const targets::RecordedEntry*> hides;
    for (const targets::RecordedEntry& entry : entries)
        if (entry.hidden && namesATarget(entry)) hides.push_back(&entry);
    if (hides.empty() || listFileHolds(restored)) return false;
    const std::size_t keptBefore = keptHides_.size();
    for (const targets::RecordedEntry* entry : hides) {
        std::u16string line = list::buildEntryLine(std::u16string(entry->path), entry->kind, true);
        const bool known =
            std::any_of(keptHides_.begin(), keptHides_.end(), [&](const KeptHide& kept) { return kept.line == line; });
        if (!known) keptHides_.push_back({std::move(line), false, true});
    }
    if (keptHides_.size() == keptBefore) return true;
    try {
        writeRecoveryRecord();
    } catch (const sys::SystemError&) {
        keptHides_.resize(keptBefore);
        throw;
    }
    return true;
}

// The record's side of undo: a hide of this run since the load or the save
// that no restored line names, and that still reads hidden, is shown (into
// shown) as it is undone too; an earlier run's is listed again (into
// relisted). What stays on record is kept.
void DataFolder::settleKeptHides(const sys::LineStore& restored, bool restoredOnListFile,
                                 std::vector<std::u16string>& relisted, std::vector<std::u16string>& shown) {
    // The entries view lines of their own: the kept lines move on below.
    std::vector<std::u16string> keptLines;
    std::vector<targets::RecordedEntry> entries;
    keptLines.reserve(keptHides_.size());
    entries.reserve(keptHides_.size());
    for (const KeptHide& kept : keptHides_)
        entries.push_back(targets::readRecordedEntry(keptLines.emplace_back(kept.line)));
    std::vector<targets::RecordedTarget> found = targets::readRecordedTargets(files_, entries);
    targets::makeShownTargetsLast(files_, entries, found);

    PathSet listed = pathsOnLines(restored);
    std::vector<KeptHide> stillKept;
    std::vector<std::size_t> toShow;
    for (std::size_t i = 0; i < keptHides_.size(); ++i) {
        KeptHide& kept = keptHides_[i];
        const targets::RecordedEntry& entry = entries[i];
        if (!namesATarget(entry)) continue;
        if (listed.contains(entry.path)) {
            // A restored line records it, and its pass brings it to that state;
            // the record lets go once the list file holds the line.
            if (!restoredOnListFile) stillKept.push_back({std::move(kept.line), kept.sinceSave, true});
            continue;
        }
        switch (targets::judgeRecordedHide(false, found[i])) {
            case targets::RecordedHide::Settled: break;
            case targets::RecordedHide::HiddenWithoutLine:
                if (kept.sinceSave) {
                    toShow.push_back(i);
                } else {
                    // An earlier run's hide is no change since the save: listed again, not shown.
                    relisted.push_back(list::buildEntryLine(entry.path, entry.kind, true));
                    listed.insert(std::u16string(entry.path));
                    stillKept.push_back({std::move(kept.line), false, true});
                }
                break;
            case targets::RecordedHide::Undecided:
                stillKept.push_back({std::move(kept.line), kept.sinceSave, false});
                break;
        }
    }
    std::vector<char> done(toShow.size(), 0);
    sys::runBounded(toShow.size(), targets::kPassCallsInFlight, [&](std::size_t k) {
        done[k] = files_.setAttributes(entries[toShow[k]].path, targets::kShowWord) ? 1 : 0;
    });
    for (std::size_t k = 0; k < toShow.size(); ++k) {
        if (done[k])
            shown.emplace_back(entries[toShow[k]].path);
        else  // a target that stays hidden stays on record, for the next login to list
            stillKept.push_back({std::move(keptHides_[toShow[k]].line), true, false});
    }
    keptHides_ = std::move(stillKept);
}

void DataFolder::forgetSavedHides() {
    const SingleThreadCheck::Entry entered(oneThread_);
    const std::size_t keptBefore = keptHides_.size();
    std::erase_if(keptHides_, [](const KeptHide& kept) { return kept.onTheList; });
    for (KeptHide& kept : keptHides_) kept.sinceSave = false;
    if (keptHides_.size() == keptBefore && recordInStep_) return;
    try {
        writeRecoveryRecord();
    } catch (const sys::SystemError&) {
        // The old record stays. Its hides are on the saved list now, or their
        // lines were deleted: it can bring back a deleted line, never lose one.
    }
}

void DataFolder::writeRecoveryRecord() {
    ensureLockHeld();
    std::vector<std::u16string> lines;
    lines.reserve(keptHides_.size());
    for (const KeptHide& kept : keptHides_) lines.push_back(kept.line);
    recordInStep_ = false;
    if (lines.empty()) {
        const sys::Outcome deleted = files_.deleteFile(recoveryFile_);
        if (!deleted && !files_.status(recoveryFile_).isNotFound())
            throwFileError(sys::FileOperation::DeleteFile, recoveryFile_, deleted.reason);
    } else {
        files_.replaceFile(recoveryFile_, storage::encodeRecoveryRecord(lines));
    }
    recordInStep_ = true;
}

}  // namespace app
