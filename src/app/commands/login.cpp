// The login and Change password.
#include "app/main_window.h"

#include "access/password_file.h"
#include "access/secret_bytes.h"
#include "app/data_paths.h"
#include "app/messages.h"
#include "ui/busy_cursor.h"

namespace app {

namespace {

using access_control::KeyDigits;
using access_control::PasswordVerdict;

// A data folder that already reads exactly like this is left untouched.
constexpr sys::AttributeWord kHiddenFolderWord = sys::kAttributeDirectory | sys::kAttributeSystem | sys::kAttributeHidden;
constexpr sys::AttributeWord kSystemHiddenWord = sys::kAttributeSystem | sys::kAttributeHidden;

// Creation failures throw and end the attempt; the attribute write may fail quietly.
void prepareDataFolder(sys::FileSystem& files, const std::u16string& folder) {
    if (!files.directoryExists(folder)) files.createDirectory(folder);
    if (files.attributes(folder) != kHiddenFolderWord) files.setAttributes(folder, kSystemHiddenWord);
}

// Stores the entry as the password when there is no password file, else
// checks it against the file; a legacy file it opens is rewritten as a hash.
PasswordVerdict settlePassword(Services& services, const std::u16string& path, std::u16string_view entry,
                               const KeyDigits& keyDigits) {
    const unsigned iterations = services.settings.passwordIterations;
    if (!services.files.fileExists(path)) {
        services.files.replaceFile(path, access_control::MakePasswordFile(entry, services.crypto, iterations));
        return PasswordVerdict::Accepted;
    }
    std::string stored = services.files.readFile(path);
    const access_control::WipeOnExit wipeStored(stored);
    const access_control::PasswordFileCheck check = access_control::CheckPasswordFile(stored, entry, keyDigits, services.crypto);
    if (check.verdict == PasswordVerdict::Accepted && check.legacyForm)
        services.files.replaceFile(path, access_control::MakePasswordFile(entry, services.crypto, iterations));
    return check.verdict;
}

}  // namespace

void TForm1::Panel3Click() {
    // Until Timer1 fires, Edit1 shows the prompt, and the prompt is no password.
    if (Timer1.enabled()) return;
    const KeyDigits keyDigits = access_control::BuildKeyDigits(services_.settings.scrambleKey);
    // A view, not a copy: the only place the password's text lives is Edit1.
    const std::u16string_view entry = Edit1.text();
    if (entry.empty()) return;

    PasswordVerdict verdict = PasswordVerdict::Wrong;
    {
        // Keys and clicks made while the login works (an Enter typed twice,
        // say) were aimed at a window that is about to change: they are
        // thrown away when it is done, before any message shows.
        const ui::BusyPeriod busy(*this);
        prepareDataFolder(services_.files, dataFolderPath(state_.WorkDir));
        {
            const ui::BusyCursor hashing(services_.desktop);
            verdict = settlePassword(services_, state_.PasswordFilePath, entry, keyDigits);
        }
        // Any attempt that got this far ends a pending change of password.
        state_.PasswordChangePending = false;
        if (verdict == PasswordVerdict::Accepted) {
            unlock();  // clears Edit1: the entry is not looked at again
            LoadListFile();
            if (ListBox1.count() > 0) ReconcileEntries(ReconcileVariant::Login);
            return;
        }
    }

    if (verdict == PasswordVerdict::Damaged) {
        services_.desktop.showMessage(kDamagedPasswordFile);
        services_.files.deleteFile(state_.PasswordFilePath);  // the next entry becomes the password
        return;
    }
    services_.desktop.showMessage(kWrongPassword);
}

void TForm1::mmiClick() {
    mmsClick();  // a failed save throws and ends the change here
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
