// The login and Change password.
#include "app/main_window.h"

#include <exception>

#include "access_control/password_file.h"
#include "app/messages.h"

namespace app {

void MainWindow::logIn() {
    // Until the prompt timer fires, the field shows the prompt, and the prompt is no password.
    if (promptTimer.enabled()) return;
    const access_control::KeyDigits keyDigits = access_control::buildKeyDigits(services_.settings.scrambleKey);
    // A view, not a copy: the only place the password's text lives is the field,
    // which no one can edit while the form is busy.
    const std::u16string_view entry = passwordField.text();
    if (entry.empty()) return;

    // The key derivation and the disk, seconds on a slow share, are waited for
    // off the window's thread. Keys and clicks made meanwhile (an Enter typed
    // twice, say) were aimed at a window that is about to change: they are
    // thrown away, before any message shows.
    DataFolder::Login login;
    // While a change of password is pending, the entry becomes the password;
    // a failure to store it throws, and the change stays pending.
    const bool newPassword = state_.passwordChangePending;
    runDataFolderWork(
        [&] { login = dataFolder_.logIn(entry, keyDigits, services_.settings.passwordIterations, newPassword); });

    if (login.heldElsewhere) {
        services_.desktop.showMessage(kAlreadyRunning);
        return;
    }
    // Any attempt that got this far ends a pending change of password.
    state_.passwordChangePending = false;
    switch (login.verdict) {
        case access_control::PasswordVerdict::Accepted:
            // A file that cannot be read keeps the window locked, so no save can ever write over it.
            if (login.unreadable) std::rethrow_exception(login.unreadable);
            unlock();  // clears the field: the entry is not looked at again
            loadList(login);
            return;
        case access_control::PasswordVerdict::Damaged:
            services_.desktop.showMessage(kDamagedPasswordFile);
            // The session ended while the box showed: its save was the last
            // the disk sees of this run; the next login finds the file damaged again.
            if (sessionEnding()) return;
            // The next entry becomes the password, once the file is gone.
            runDataFolderWork([&] { dataFolder_.deleteDamagedPassword(); });
            return;
        case access_control::PasswordVerdict::Wrong: services_.desktop.showMessage(kWrongPassword); return;
    }
}

void MainWindow::changePassword() {
    saveList();  // a failed save throws and ends the change here
    // The password file stays as it is until the next entry replaces it: a
    // program that ends before then leaves the old password in force, never
    // a folder that takes any entry.
    lock();
    state_.passwordChangePending = true;
}

}  // namespace app
