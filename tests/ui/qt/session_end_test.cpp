// The session's end on the Qt front-end, in this process: an ending signal
// caught through the self-pipe runs the main window's close with its save,
// shows nothing even when the save fails, and ends the program. While undo
// or the login waits on a slow disk, the save waits for them.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "list/entry_line.h"
#include "qt_test_support.h"
#include "storage/list_file_format.h"
#include "storage/recovery_record.h"
#include "support/held_file_system.h"
#include "targets/target_attributes.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/session_end.h"

using qt_test::MainWindowSession;
using qt_test::repeatUntilDone;
using ui::qt::toQString;
using ui::qt::toU16;

namespace {

bool defaultHandling(int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Whether the list file or the recovery record has a line for the path:
// what a hidden item needs to be found again.
bool listedOrRecorded(const QString& workDir, const QString& path) {
    const QDir dir(workDir);
    for (const QString& line : qt_test::linesOfListFile(dir.filePath(QStringLiteral("Vevuzo rovi/Vevuzo rovi KZ.ini"))))
        if (list::entryPath(toU16(line)) == toU16(path)) return true;
    const QByteArray record = contentOf(dir.filePath(QStringLiteral("Vevuzo rovi/Recovery KZ.ini")));
    for (const std::u16string& line : storage::decodeRecoveryRecord(record.toStdString()))
        if (list::entryPath(line) == toU16(path)) return true;
    return false;
}

bool readsHidden(const QString& path) {
    sys::posix::PosixFileSystem files;
    return targets::isHiddenWord(files.attributes(toU16(path)));
}

// The main window on a disk whose status reads inside one folder of the
// work folder wait until the test lets them go.
struct HeldSession {
    explicit HeldSession(const QString& heldFolder)
        : session([&](sys::FileSystem& real, const QString& workDir) {
              auto files =
                  std::make_unique<support::HeldFileSystem>(real, toU16(workDir + QLatin1Char('/') + heldFolder));
              held = files.get();
              return files;
          }) {}
    support::HeldFileSystem* held = nullptr;
    MainWindowSession session;
};

}  // namespace

class SessionEndTest : public QObject {
    Q_OBJECT

private:
    // Logged in, a folder dropped and hidden, not saved.
    QString hideAFolder(MainWindowSession& s) {
        s.skipPrompt();
        s.logIn(QStringLiteral("secret"));
        if (s.form().locked()) qFatal("the login was refused");
        const QString folder = s.makeFolder(QStringLiteral("photos"));
        s.form().dropFiles({folder.toStdU16String()});
        qt_test::pressKey(s.window(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        return folder;
    }

private Q_SLOTS:
    void anEndingSignalSavesAndEndsTheProgram_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void anEndingSignalSavesAndEndsTheProgram() {
        QFETCH(int, signal);
        MainWindowSession s;
        const QString folder = hideAFolder(s);
        QVERIFY(s.form().state().listModified);
        int ended = 0;
        {
            ui::qt::SessionEndWatcher watcher(s.window(), [&] { ++ended; });
            ::raise(signal);
            QTRY_VERIFY_WITH_TIMEOUT(s.window().hasClosed(), 20000);
            QCOMPARE(ended, 1);
        }
        QVERIFY(defaultHandling(signal));
        QVERIFY(!s.form().state().listModified);
        QCOMPARE(qt_test::linesOfListFile(s.workDir().file(QStringLiteral("Vevuzo rovi/Vevuzo rovi KZ.ini"))),
                 QStringList{folder + ui::qt::toQString(list::TagFolderHidden)});
        QVERIFY(!QFile::exists(s.workDir().file(QStringLiteral("Vevuzo rovi/Recovery KZ.ini"))));
        QVERIFY(s.modals().messages().empty());
    }

    // A file where the data folder was: the save cannot be made, and the
    // session ends all the same, with no box to hold it up.
    void aFailedSaveShowsNothingAndTheProgramEndsAllTheSame() {
        MainWindowSession s;
        hideAFolder(s);
        QDir work(s.workDir().path());
        QVERIFY(work.rename(QStringLiteral("Vevuzo rovi"), QStringLiteral("moved")));
        QFile blocker(s.workDir().file(QStringLiteral("Vevuzo rovi")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        int ended = 0;
        {
            ui::qt::SessionEndWatcher watcher(s.window(), [&] { ++ended; });
            ::raise(SIGTERM);
            QTRY_VERIFY_WITH_TIMEOUT(s.window().hasClosed(), 20000);
        }
        QCOMPARE(ended, 1);
        QVERIFY(s.form().state().listModified);
        QVERIFY(s.modals().messages().empty());
    }

    // Undo waits on a slow read, in the middle of bringing the list's items
    // back to what the list file says, when the session ends: the save waits
    // until undo is done (or, past the grace, is left out: the work holds the
    // data folder). Whichever, the item undo hides again is on the list file.
    // A save beside the work wrote the list without its line, then undo hid
    // it: hidden, on no list, on no record.
    void theSessionEndingWhileUndoWaitsSavesOnlyOnceUndoIsDone_data() {
        QTest::addColumn<bool>("pastTheGrace");
        QTest::newRow("undo done in time") << false;
        QTest::newRow("undo stuck past the grace") << true;
    }

    void theSessionEndingWhileUndoWaitsSavesOnlyOnceUndoIsDone() {
        QFETCH(bool, pastTheGrace);
        HeldSession held(QStringLiteral("slow"));
        MainWindowSession& s = held.session;
        held.held->letGo();  // the login's pass reads at full speed
        const QString item = s.makeFolder(QStringLiteral("slow/item"));
        sys::posix::PosixFileSystem files;
        QVERIFY(files.setAttributes(toU16(item), targets::kHideWord));
        s.makeFolder(QStringLiteral("Vevuzo rovi"));
        const QString listFile = s.workDir().file(QStringLiteral("Vevuzo rovi/Vevuzo rovi KZ.ini"));
        const std::u16string hiddenLine = toU16(item) + list::TagFolderHidden;
        files.replaceFile(toU16(listFile), storage::encodeListFile(300, {hiddenLine}).bytes);
        s.skipPrompt();
        s.logIn(QStringLiteral("secret"));
        QVERIFY(!s.form().locked());

        // Shown, and its line deleted: undo is to hide it again.
        s.form().entryList.select(0);
        qt_test::pressKey(s.window(), Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        qt_test::pressKey(s.window(), Qt::Key_Delete);
        QVERIFY(!readsHidden(item));
        QVERIFY(s.form().entryList.lines().empty());
        const QByteArray listBefore = contentOf(listFile);

        bool abandoned = false;
        s.desktop().setWorkAbandonment([&] {
            abandoned = true;
            held.held->letGo();  // a stand-in for the process's end, which takes the worker with it
        });
        int ended = 0;
        ui::qt::SessionEndWatcher watcher(s.window(), [&] { ++ended; });
        bool signalled = false;
        bool openWhileHeld = false;
        bool listWhileHeld = false;
        held.held->holdAgain();
        repeatUntilDone(s.window(), [&] {
            if (!held.held->waitUntilHolding(std::chrono::milliseconds(0))) return false;
            if (!signalled) {
                signalled = true;
                ::raise(SIGTERM);
                return false;
            }
            if (!s.form().sessionEnding()) return false;  // the signal is not handled yet
            openWhileHeld = !s.window().hasClosed();
            listWhileHeld = contentOf(listFile) == listBefore;
            if (!pastTheGrace) held.held->letGo();
            return true;
        });
        QWidget* undoButton = s.window().widgetFor(s.form().undoButton);
        QTest::mouseClick(undoButton, Qt::LeftButton, {}, undoButton->rect().center());

        QTRY_VERIFY_WITH_TIMEOUT(s.window().hasClosed(), 20000);
        QCOMPARE(ended, 1);
        QVERIFY2(openWhileHeld, "the window closed while undo was at work");
        QVERIFY2(listWhileHeld, "the list file was written while undo was at work");
        QCOMPARE(abandoned, pastTheGrace);
        QVERIFY(readsHidden(item));
        QVERIFY2(listedOrRecorded(s.workDir().path(), item), "a hidden item is on no list and no record");
        QCOMPARE(qt_test::linesOfListFile(listFile), QStringList{toQString(hiddenLine)});
        // Saved once undo was done; past the grace, not at all.
        QCOMPARE(s.form().state().listModified, pastTheGrace);
        QVERIFY(s.modals().messages().empty());
    }

    // The login waits on a slow read of the data folder when the session
    // ends: the save waits for it, then writes the line the login gave back
    // to a hide on record. The pass that would follow does not start.
    void theSessionEndingWhileTheLoginWaitsSavesWhatTheLoginFound() {
        HeldSession held(QStringLiteral("Vevuzo rovi"));
        MainWindowSession& s = held.session;
        const QString item = s.makeFolder(QStringLiteral("photos"));
        sys::posix::PosixFileSystem files;
        QVERIFY(files.setAttributes(toU16(item), targets::kHideWord));
        s.makeFolder(QStringLiteral("Vevuzo rovi"));
        const QString record = s.workDir().file(QStringLiteral("Vevuzo rovi/Recovery KZ.ini"));
        const std::u16string hiddenLine = toU16(item) + list::TagFolderHidden;
        files.replaceFile(toU16(record), storage::encodeRecoveryRecord({hiddenLine}));

        int ended = 0;
        ui::qt::SessionEndWatcher watcher(s.window(), [&] { ++ended; });
        bool signalled = false;
        bool openWhileHeld = false;
        repeatUntilDone(s.window(), [&] {
            if (!held.held->waitUntilHolding(std::chrono::milliseconds(0))) return false;
            if (!signalled) {
                signalled = true;
                ::raise(SIGTERM);
                return false;
            }
            if (!s.form().sessionEnding()) return false;
            openWhileHeld = !s.window().hasClosed();
            held.held->letGo();
            return true;
        });
        s.skipPrompt();
        s.logIn(QStringLiteral("secret"));

        QTRY_VERIFY_WITH_TIMEOUT(s.window().hasClosed(), 20000);
        QCOMPARE(ended, 1);
        QVERIFY2(openWhileHeld, "the window closed while the login was at work");
        QVERIFY(readsHidden(item));
        QCOMPARE(qt_test::linesOfListFile(s.workDir().file(QStringLiteral("Vevuzo rovi/Vevuzo rovi KZ.ini"))),
                 QStringList{toQString(hiddenLine)});
        QVERIFY(!QFile::exists(record));
        QVERIFY(s.modals().messages().empty());
    }

    void aClosedWindowIsLeftAloneByALateSignal() {
        MainWindowSession s;
        int ended = 0;
        ui::qt::SessionEndWatcher watcher(s.window(), [&] { ++ended; });
        s.window().close();
        QVERIFY(s.window().hasClosed());
        ::raise(SIGHUP);
        QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 20000);
        QVERIFY(s.modals().messages().empty());
    }
};

QTEST_MAIN(SessionEndTest)
#include "session_end_test.moc"
