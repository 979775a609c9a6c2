// End to end: the real Linux program in a process of its own, logged in, a
// folder hidden and not saved, then its window closed as by the close box.
// The close saves the folder, hidden, and the process ends by itself with
// status 0. How long it takes to end after its window has closed is measured
// and printed (nothing is held after the window: no thread, no timer).
#include <sys/wait.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <optional>
#include <string>

#include "e2e/program_process.h"
#include "list/entry_line.h"
#include "qt_test_support.h"
#include "sys/posix/posix_file_system.h"
#include "ui/qt/qt_text.h"

namespace {

using namespace std::chrono_literals;

}  // namespace

class WindowCloseEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closingTheWindowSavesAndEndsTheProcess() {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString folder = QDir(work.path()).filePath(QStringLiteral("photos"));
        QVERIFY(QDir().mkpath(folder));
        const QString listFile = QDir(work.path()).filePath(QStringLiteral("Vevuzo rovi/Vevuzo rovi KZ.ini"));

        ProgramProcess program(work.path(), QStringLiteral("secret"), folder, QStringLiteral("--close-window"));
        QCOMPARE(QString::fromStdString(program.nextLine(30s)), QStringLiteral("ready"));
        QCOMPARE(QString::fromStdString(program.nextLine(30s)), QStringLiteral("closed"));
        const auto closed = std::chrono::steady_clock::now();
        const std::optional<int> status = program.waitForEnd(30s);
        const auto ended = std::chrono::steady_clock::now();
        QVERIFY2(status, "the program was still running 30 s after its window closed");
        qInfo("the program ended %lld ms after its window closed",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(ended - closed).count()));
        QVERIFY2(WIFEXITED(*status), "the program did not end by itself");
        QCOMPARE(WEXITSTATUS(*status), 0);
        QCOMPARE(qt_test::linesOfListFile(listFile), QStringList{folder + ui::qt::toQString(list::TagFolderHidden)});
        sys::posix::PosixFileSystem files;
        QCOMPARE(files.attributes(folder.toStdU16String()), sys::AttributeWord{0x16});
    }
};

QTEST_APPLESS_MAIN(WindowCloseEndToEndTest)
#include "window_close_test.moc"
