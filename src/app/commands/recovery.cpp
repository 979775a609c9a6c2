// The recovery record. Every hide is written down, durably, before the target
// gets its hidden word, and a save forgets it again: so a hidden item whose
// line never reached the list file (a kill, a crash, the end of the session,
// an undo) is found again at the next login, or shown again by the undo.
#include "app/main_window.h"

#include <algorithm>
#include <unordered_set>

#include "app/data_file_read.h"
#include "app/data_paths.h"
#include "storage/recovery_record.h"
#include "sys/error_text.h"
#include "sys/system_error.h"
#include "targets/recorded_hide.h"
#include "targets/reconcile.h"
#include "targets/target_attributes.h"

namespace app {
namespace {

std::u16string recoveryFilePath(const AppState& state) { return dataFilePath(state.WorkDir, kRecoveryFileName); }

// The paths that the lines name, to tell a recorded hide that has a line.
std::unordered_set<std::u16string> pathsOnLines(const std::vector<std::u16string>& lines) {
    std::unordered_set<std::u16string> paths;
    paths.reserve(lines.size());
    for (const std::u16string& line : lines) paths.insert(list::EntryPath(line));
    return paths;
}

bool contains(const std::vector<std::u16string>& lines, const std::u16string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

void MainWindow::writeRecoveryRecord() {
    const std::u16string path = recoveryFilePath(state_);
    std::vector<std::u16string> lines = recovery_.undecided;
    lines.insert(lines.end(), recovery_.pending.begin(), recovery_.pending.end());
    recovery_.fileInStep = false;
    if (lines.empty()) {
        const sys::Outcome deleted = services_.files.deleteFile(path);
        if (!deleted && !services_.files.status(path).isNotFound())
            throw sys::SystemError(sys::fileErrorText(sys::FileOperation::DeleteFile, path, deleted.reason));
    } else {
        services_.files.replaceFile(path, storage::EncodeRecoveryRecord(lines));
    }
    recovery_.fileInStep = true;
}

bool MainWindow::recordHide(const std::u16string& path, list::EntryKindValue kind) {
    std::u16string line = list::BuildEntryLine(path, kind, true);
    if (contains(recovery_.pending, line) || contains(recovery_.undecided, line)) return true;
    recovery_.pending.push_back(std::move(line));
    try {
        writeRecoveryRecord();
    } catch (const sys::SystemError&) {
        recovery_.pending.pop_back();
        return false;
    }
    return true;
}

std::vector<std::u16string> MainWindow::readRecoveryRecord() {
    // Unread, the record would be deleted by the next save with the hides it
    // keeps: this is refused as an unreadable list is.
    const std::optional<std::string> bytes = readDataFile(services_.files, recoveryFilePath(state_), storage::kMaxRecoveryFileBytes);
    if (!bytes) return {};
    return storage::DecodeRecoveryRecord(*bytes);
}

std::vector<sys::ItemStatus> MainWindow::readRecordedTargets(const std::vector<std::u16string>& recorded) {
    std::vector<sys::ItemStatus> statuses;
    statuses.reserve(recorded.size());
    for (const std::u16string& line : recorded) {
        const targets::RecordedEntry entry = targets::ReadRecordedEntry(line);
        const bool namesATarget = entry.kind != list::EntryKindValue::Neither && !entry.path.empty();
        statuses.push_back(namesATarget ? services_.files.status(entry.path) : sys::ItemStatus::notFound());
    }
    return statuses;
}

void MainWindow::replayRecordedHides(const std::vector<std::u16string>& recorded, const std::vector<sys::ItemStatus>& statuses) {
    recovery_.pending.clear();
    recovery_.undecided.clear();
    // What is settled stays in the file until the next save rewrites it.
    recovery_.fileInStep = recorded.empty();
    if (recorded.empty()) return;
    std::unordered_set<std::u16string> listed = pathsOnLines(entryList.lines());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        const std::u16string& line = recorded[i];
        const targets::RecordedEntry entry = targets::ReadRecordedEntry(line);
        if (entry.kind == list::EntryKindValue::Neither || entry.path.empty()) continue;
        switch (targets::JudgeRecordedHide(listed.contains(entry.path), statuses.at(i))) {
            case targets::RecordedHide::Settled: break;
            case targets::RecordedHide::HiddenWithoutLine: {
                // Until the list is saved the record keeps it, against another kill.
                std::u16string recovered = list::BuildEntryLine(entry.path, entry.kind, true);
                entryList.append(recovered);
                widenForLine(recovered);
                state_.ListModified = true;
                listed.insert(entry.path);
                recovery_.pending.push_back(std::move(recovered));
                break;
            }
            case targets::RecordedHide::Undecided: recovery_.undecided.push_back(line); break;
        }
    }
}

void MainWindow::undoRecordedHides() {
    std::vector<std::u16string> recorded = std::move(recovery_.undecided);
    recorded.insert(recorded.end(), recovery_.pending.begin(), recovery_.pending.end());
    recovery_.pending.clear();
    recovery_.undecided.clear();
    if (recorded.empty() && recovery_.fileInStep) return;

    const std::unordered_set<std::u16string> listed = pathsOnLines(entryList.lines());
    for (const std::u16string& line : recorded) {
        const targets::RecordedEntry entry = targets::ReadRecordedEntry(line);
        switch (targets::JudgeRecordedHide(listed.contains(entry.path), services_.files.status(entry.path))) {
            case targets::RecordedHide::Settled: break;
            case targets::RecordedHide::HiddenWithoutLine:
                // A target that stays hidden stays on record, for the next login to list.
                if (!services_.files.setAttributes(entry.path, targets::kShowWord)) recovery_.undecided.push_back(line);
                break;
            case targets::RecordedHide::Undecided: recovery_.undecided.push_back(line); break;
        }
    }
    try {
        writeRecoveryRecord();
    } catch (const sys::SystemError&) {
        // The old record stays: a superset, whose settled hides the next login passes over.
    }
}

void MainWindow::forgetSavedHides() {
    if (recovery_.pending.empty() && recovery_.fileInStep) return;
    recovery_.pending.clear();
    try {
        writeRecoveryRecord();
    } catch (const sys::SystemError&) {
        // The old record stays. Its hides are on the saved list now, or their
        // lines were deleted: it can bring back a deleted line, never lose one.
    }
}

}  // namespace app
