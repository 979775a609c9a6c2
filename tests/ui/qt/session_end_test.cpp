// The session's end on the Qt front-end, in this process: an ending signal
// caught through the self-pipe runs the main window's close with its save,
// shows nothing even when the save fails, and ends the program.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <optional>

#include "list/entry_line.h"
#include "qt_test_support.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/session_end.h"

using qt_test::MainWindowSession;

namespace {

bool defaultHandling(int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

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
