// The Linux program with a test-only script, for the end-to-end check of the
// session's end: once the window shows, it logs in with the password given as
// its first argument, drops the folder given as its second on the window and
// hides it with X, through the window's own widgets as a person would. Then it
// says "ready" on its standard output and waits in its event loop for
// whatever ends it. Given a third argument, a folder, it only logs in, and
// every status read of an item inside that folder never comes back, as on a
// network mount that stopped answering: it says "ready" once the login's
// pass is stuck there. The released program has no such script: this file
// is built only into the test program.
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

void script(app::MainWindow& form, ui::qt::FormWindow& window, const QString& password, const QString& folder) {
    form.promptTimer.fire();  // the prompt's three seconds, passed at once
    for (const QChar c : password) sendKey(window, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
    sendKey(window, Qt::Key_Return);
    dropFolder(window, folder);
    sendKey(window, Qt::Key_X, QStringLiteral("x"));
    const bool hidden =
        form.entryList.count() == 1 && form.entryList.line(0) == folder.toStdU16String() + list::TagFolderHidden;
    std::printf(hidden ? "ready\n" : "not ready: the folder is not listed hidden\n");
    std::fflush(stdout);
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

    sys::ItemStatus status(const std::u16string& path) override {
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
        std::fputs("usage: deduvuvu-testhooks PASSWORD FOLDER [STUCK-FOLDER]\n", stderr);
        return 2;
    }
    const QString password = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (argc == 4) {
        const std::u16string stuck = QString::fromLocal8Bit(argv[3]).toStdU16String();
        return programs::linux_desktop::runProgram(
            argc, argv,
            [password](app::MainWindow& form, ui::qt::FormWindow& window) {
                QTimer::singleShot(0, &window, [&form, &window, password] { logInOnly(form, window, password); });
            },
            [stuck](sys::FileSystem& disk) { return std::make_unique<StuckVolume>(disk, stuck); });
    }
    return programs::linux_desktop::runProgram(
        argc, argv, [password, folder](app::MainWindow& form, ui::qt::FormWindow& window) {
            QTimer::singleShot(0, &window,
                               [&form, &window, password, folder] { script(form, window, password, folder); });
        });
}
