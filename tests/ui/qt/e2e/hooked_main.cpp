// The Linux program with a test-only script, for the end-to-end checks (the
// session's end, assistive technology): once the window shows, it logs in
// with the password given as its first argument, drops the folder given as
// its second on the window and hides it with X, through the window's own
// widgets as a person would. A third argument changes the script:
// "--locked" does nothing (the window stays locked), "--help-window" opens
// the help window over the locked one, "--leave-shown" lists the folder and
// hides nothing, "--close-window" closes the window after the hide as its
// close box does, and says "closed" once the close is done, and a folder makes it only log in, with every
// status read of an item inside that folder never coming back, as on a
// network mount that stopped answering (it says "ready" once the login's
// pass is stuck there). Otherwise it says "ready" on its standard output and
// waits in its event loop for whatever ends it. The released program has no
// such script: this file is built only into the test program.
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

#include "app/main_window.h"
#include "list/entry_line.h"
#include "programs/linux_desktop/program.h"
#include "support/forwarding_file_system.h"
#include "ui/qt/form_window.h"

namespace {

void sendKey(QWidget& window, Qt::Key key, const QString& text = {}) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void dropFolder(QWidget& window, const QString& folder) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder)});
    const QPoint centre = window.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
}

void say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void script(app::MainWindow& form, ui::qt::FormWindow& window, const QString& password, const QString& folder,
            const QString& stop) {
    if (stop == QStringLiteral("--locked")) return say("ready");
    if (stop == QStringLiteral("--help-window")) {
        say("ready");
        form.helpItem.click();  // until the help window is closed
        return;
    }
    form.promptTimer.fire();  // the prompt's three seconds, passed at once
    for (const QChar c : password) sendKey(window, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
    sendKey(window, Qt::Key_Return);
    dropFolder(window, folder);
    const bool leaveShown = stop == QStringLiteral("--leave-shown");
    if (!leaveShown) sendKey(window, Qt::Key_X, QStringLiteral("x"));
    const std::u16string tag = leaveShown ? list::TagFolderShown : list::TagFolderHidden;
    const bool listed = form.entryList.count() == 1 && form.entryList.line(0) == folder.toStdU16String() + tag;
    say(listed ? "ready" : "not ready: the folder is not listed as asked");
    if (stop != QStringLiteral("--close-window")) return;
    // As the close box does; "closed" once the close, its save included, is done.
    window.onClosed = [] { say("closed"); };
    QTimer::singleShot(0, &window, [&window] { window.close(); });
}

void logInOnly(app::MainWindow& form, ui::qt::FormWindow& window, const QString& password) {
    form.promptTimer.fire();
    for (const QChar c : password) sendKey(window, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
    sendKey(window, Qt::Key_Return);
}

// Status reads inside one folder never come back.
class StuckVolume : public support::ForwardingFileSystem {
public:
    StuckVolume(sys::FileSystem& disk, std::u16string folder)
        : ForwardingFileSystem(disk), prefix_(std::move(folder) + u'/') {}

    sys::ItemStatus status(std::u16string_view path) override {
        if (path.starts_with(prefix_)) {
            std::printf("ready\n");
            std::fflush(stdout);
            std::unique_lock<std::mutex> hold(lock_);
            never_.wait(hold, [] { return false; });
        }
        return ForwardingFileSystem::status(path);
    }

private:
    std::u16string prefix_;
    std::mutex lock_;
    std::condition_variable never_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs(
            "usage: deduvuvu-testhooks PASSWORD FOLDER [--locked | --help-window | --leave-shown | --close-window | "
            "STUCK-FOLDER]\n",
            stderr);
        return 2;
    }
    const QString password = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString stop = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (!stop.isEmpty() && !stop.startsWith(QStringLiteral("--"))) {
        const std::u16string stuck = stop.toStdU16String();
        return programs::linux_desktop::runProgram(
            argc, argv,
            [password](app::MainWindow& form, ui::qt::FormWindow& window) {
                QTimer::singleShot(0, &window, [&form, &window, password] { logInOnly(form, window, password); });
            },
            [stuck](sys::FileSystem& disk) { return std::make_unique<StuckVolume>(disk, stuck); });
    }
    return programs::linux_desktop::runProgram(
        argc, argv, [password, folder, stop](app::MainWindow& form, ui::qt::FormWindow& window) {
            QTimer::singleShot(
                0, &window, [&form, &window, password, folder, stop] { script(form, window, password, folder, stop); });
        });
}
