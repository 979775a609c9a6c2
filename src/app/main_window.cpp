// Start-up, shut-down and the routing of the main window's own events (the
// commands' routing: command_routing.cpp).
#include "app/main_window.h"

#include "app/messages.h"
#include "sys/path.h"
#include "sys/unicode.h"
#include "ui/busy_cursor.h"
#include "ui/keys.h"

#include <exception>
#include <utility>

namespace app {

namespace {
// Plain text placed in the password field by showPrompt and cleared by endPrompt, so it never
// reaches a login as typed input once the prompt is over.
const std::u16string kPasswordPrompt = u"              Введите пароль";  // 14 spaces
constexpr int kPasswordFontPoints = 18;
constexpr int kCanvasFontPoints = 10;
}  // namespace

void MainWindow::routeEvents() {
    onShow = [this] { showPrompt(); };
    onClose = [this] { saveOnClose(); };
    onShortCut = [this](int key, bool& handled) { runKeyCommand(key, handled); };
    onDropFiles = [this](const ui::DroppedItems& drop) { dropItems(drop); };
    setErrorReporter([this](const std::u16string& text) { services_.desktop.showError(text); });
    promptTimer.onTimer = [this] { endPrompt(); };
    // A double-click on a line does what Enter does on it.
    entryList.onDoubleClick = [this] {
        bool handled = false;
        runKeyCommand(ui::vk::kReturn, handled);
    };

    routeCommands();
}

// Needs services_ and dataFolder_ built. The data folder's path is taken as the parent of the
// password file's path.
void MainWindow::startRun() {
    state_.maxItemWidth = 0;
    state_.savedWidth = 0;
    state_.passwordChangePending = false;
    state_.listModified = false;
    state_.ownExePath = services_.files.executablePath();
    // Not a thing to add to the list: the dialogs never offer it.
    services_.desktop.keepOutOfDialogs(sys::parentFolder(dataFolder_.passwordFilePath()));
}

void MainWindow::showPrompt() {
    setFocus(&passwordField);
    entryList.setCanvasFontSizePoints(kCanvasFontPoints);
    passwordField.setText(kPasswordPrompt);
    services_.desktop.setDropAcceptance(*this, true);
}

// The timer stops first: another tick would wipe what the user has typed by then. The field
// becomes writable last, after the prompt is gone and the mask is on.
void MainWindow::endPrompt() {
    promptTimer.setEnabled(false);
    passwordField.setText(u"");
    passwordField.setFontSizePoints(kPasswordFontPoints);
    passwordField.setPasswordChar(u'*');
    passwordField.setReadOnly(false);
}

void MainWindow::saveOnClose() {
    if (sessionEnding()) {
        // Work in flight (its grace over) holds the data folder, or its
        // results are not in the list yet: a save now would write what the
        // work is changing. The recovery record keeps every hide made.
        if (!dataFolderLent_) saveUnsavedList();
        return;
    }
    try {
        saveUnsavedList();
    } catch (const std::exception& failure) {
        // A save that cannot be made (its disk gone, say) must not keep the
        // window open for good: the user may close without it.
        services_.desktop.showError(sys::utf8ToUtf16(failure.what()));
        if (!services_.desktop.askYesNo(kCloseWithoutSaving)) throw ui::QuietStop();  // open, drops still accepted
    }
    services_.desktop.setDropAcceptance(*this, false);
}

void MainWindow::exitProgram() { services_.desktop.close(*this); }

// Only the first bevel changes; the outer one is read back and passed through. releaseButton's
// Space is the value designButton gave, so a release restores the designed face.
void MainWindow::pressButton(ui::Panel& button) { button.setBevels(ui::Bevel::Lowered, button.bevelOuter()); }

void MainWindow::releaseButton(ui::Panel& button) { button.setBevels(ui::Bevel::Space, button.bevelOuter()); }

void MainWindow::runDiskWork(const std::function<void()>& work) {
    // What the session's end saves must be the last the disk sees of a command.
    if (sessionEnding()) throw ui::QuietStop();
    const ui::BusyPeriod busy(*this);
    const ui::BusyCursor hourglass(services_.desktop);
    services_.desktop.runOffWindowThread(*this, work);
}

void MainWindow::runDataFolderWork(const std::function<void()>& work) {
    const bool outer = std::exchange(dataFolderLent_, true);
    struct GiveBack {
        bool& lent;
        bool value;
        ~GiveBack() { lent = value; }
    } giveBack{dataFolderLent_, outer};
    runDiskWork(work);
}

void MainWindow::unlock() {
    passwordBar.setVisible(false);
    // The password has done its work; the hidden field keeps no copy of it.
    passwordField.setText(u"");
    enableMenusFor(/*locked=*/false);
}

void MainWindow::lock() {
    passwordBar.setVisible(true);
    passwordField.setText(u"");
    entryList.clear();
    enableMenusFor(/*locked=*/true);
    setFocus(&passwordField);
}

}  // namespace app
