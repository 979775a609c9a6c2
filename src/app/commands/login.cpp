// The login and Change password.
#include "app/main_window.h"

#include "access/password_file.h"
#include "access/secret_bytes.h"
#include "app/data_paths.h"
#include "app/messages.h"
#include "sys/error_text.h"
#include "sys/system_error.h"
#include "ui/busy_cursor.h"

namespace app {

namespace {

using access_control::KeyDigits;
using access_control::PasswordVerdict;

// A data folder that already reads exactly like this is left untouched.
constexpr sys::AttributeWord kHiddenFolderWord = sys::kAttributeDirectory | sys::kAttributeSystem | sys::kAttributeHidden;
constexpr sys::AttributeWord kSystemHiddenWord = sys::kAttributeSystem | sys::kAttributeHidden;

[[noreturn]] void throwFileError(sys::FileOperation operation, const std::u16string& path, const std::string& reason) {
    throw sys::SystemError(sys::fileErrorText(operation, path, reason));
}

// Creation failures throw and end the attempt; the attribute write may fail quietly.
void prepareDataFolder(sys::FileSystem& files, const std::u16string& folder) {
    const sys::ItemStatus item = files.status(folder);
    if (item.isCannotTell()) throwFileError(sys::FileOperation::Inspect, folder, item.reason);
    if (!item.isFolder()) files.createDirectory(folder);
    const sys::AttributeWord word = item.isFolder() ? item.word : files.attributes(folder);
    if (word != kHiddenFolderWord) files.setAttributes(folder, kSystemHiddenWord);
    else files.noteAttributes(folder, word);
}

// Stores the entry as the password when there is no password file, else
// checks it against the file; a legacy file it opens is rewritten as a hash.
PasswordVerdict settlePassword(Services& services, const std::u16string& path, std::u16string_view entry,
                               const KeyDigits& keyDigits) {
    const unsigned iterations = services.settings.passwordIterations;
    const sys::ItemStatus item = services.files.status(path);
    // Storing a new password over a file that may be there would replace the
    // user's password behind their back.
    if (item.isCannotTell()) throwFileError(sys::FileOperation::Inspect, path, item.reason);
    if (item.isNotFound()) {
        services.files.replaceFile(path, access_control::MakePasswordFile(entry, services.crypto, iterations));
        return PasswordVerdict::Accepted;
    }
    std::optional<std::string> stored = services.files.readFile(path, access_control::kMaxPasswordFileBytes);
    if (!stored) return PasswordVerdict::Damaged;
    const access_control::WipeOnExit wipeStored(*stored);
    const access_control::PasswordFileCheck check = access_control::CheckPasswordFile(*stored, entry, keyDigits, services.crypto);
    if (check.verdict == PasswordVerdict::Accepted && check.legacyForm) {
        try {
            services.files.replaceFile(path, access_control::MakePasswordFile(entry, services.crypto, iterations));
        } catch (const sys::SystemError&) {
            // The legacy file stays whole and still opens with this password;
            // the next login tries the rewrite again.
        }
    }
    return check.verdict;
}

}  // namespace

bool MainWindow::takeDataFolderLock() {
    if (dataFolderLock_) return true;
    sys::LockAttempt attempt = services_.files.lockFile(dataFilePath(state_.WorkDir, kLockFileName));
    if (attempt.heldElsewhere) return false;
    // A folder where not even a lock file can be made takes no write of ours
    // either: another program there cannot lose anything to this one.
    dataFolderLock_ = std::move(attempt.lock);
    return true;
}

void MainWindow::logIn() {
    // Until the prompt timer fires, the field shows the prompt, and the prompt is no password.
    if (promptTimer.enabled()) return;
    const KeyDigits keyDigits = access_control::BuildKeyDigits(services_.settings.scrambleKey);
    // A view, not a copy: the only place the password's text lives is the field,
    // which no one can edit while the form is busy.
    const std::u16string_view entry = passwordField.text();
    if (entry.empty()) return;

    PasswordVerdict verdict = PasswordVerdict::Wrong;
    bool heldElsewhere = false;
    {
        // Keys and clicks made while the login works (an Enter typed twice,
        // say) were aimed at a window that is about to change: they are
        // thrown away when it is done, before any message shows. The disk
        // and the key derivation, seconds on a slow share, are waited for
        // off the window's thread, which keeps the window painting; what
        // they found is brought into the window here, in order.
        const ui::BusyPeriod busy(*this);
        {
            const ui::BusyCursor hashing(services_.desktop);
            services_.desktop.runOffWindowThread(*this, [&] {
                prepareDataFolder(services_.files, dataFolderPath(state_.WorkDir));
                // Two programs on one data folder would write over each other's list.
                heldElsewhere = !takeDataFolderLock();
                if (!heldElsewhere) verdict = settlePassword(services_, state_.PasswordFilePath, entry, keyDigits);
            });
        }
        // Any attempt that got this far ends a pending change of password.
        if (!heldElsewhere) state_.PasswordChangePending = false;
        if (verdict == PasswordVerdict::Accepted) {
            // Both files are read whole before anything changes: one that cannot be
            // read keeps the window locked, so no save can ever write over it.
            std::optional<std::string> listBytes;
            std::vector<std::u16string> recorded;
            std::vector<sys::ItemStatus> recordedTargets;
            {
                const ui::BusyCursor reading(services_.desktop);
                services_.desktop.runOffWindowThread(*this, [&] {
                    listBytes = readListFile();
                    recorded = readRecoveryRecord();
                    recordedTargets = readRecordedTargets(recorded);
                });
            }
            unlock();  // clears the field: the entry is not looked at again
            if (listBytes) loadList(*listBytes);
            replayRecordedHides(recorded, recordedTargets);
            if (entryList.count() > 0) reconcileEntries(ReconcileVariant::Login);
            return;
        }
    }

    if (heldElsewhere) {
        services_.desktop.showMessage(kAlreadyRunning);
        return;
    }
    if (verdict == PasswordVerdict::Damaged) {
        services_.desktop.showMessage(kDamagedPasswordFile);
        // The next entry becomes the password, once the file is gone.
        const sys::Outcome deleted = services_.files.deleteFile(state_.PasswordFilePath);
        if (!deleted) throwFileError(sys::FileOperation::DeleteFile, state_.PasswordFilePath, deleted.reason);
        return;
    }
    services_.desktop.showMessage(kWrongPassword);
}

void MainWindow::changePassword() {
    saveList();  // a failed save throws and ends the change here
    const std::u16string& path = state_.PasswordFilePath;
    // Locking while the old file stays would keep the old password in force
    // behind the user's back.
    if (services_.files.fileExists(path) && !services_.files.deleteFile(path)) {
        services_.desktop.showMessage(kPasswordFileNotDeleted);
        return;
    }
    lock();
    state_.PasswordChangePending = true;
}

}  // namespace app
