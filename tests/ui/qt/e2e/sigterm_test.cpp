// End to end: the real Linux program in a process of its own, logged in, a
// folder hidden and not saved, then ended by a signal as a session manager or
// `kill` ends it. The list file must hold the folder, hidden, afterwards,
// and the program must end within seconds even when a worker is stuck.
#include <signal.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <optional>
#include <string>

#include "e2e/program_process.h"
#include "list/entry_line.h"
#include "qt_test_support.h"
#include "storage/list_file_format.h"
#include "storage/recovery_record.h"
#include "sys/posix/posix_file_system.h"
#include "ui/qt/qt_text.h"

namespace {

using namespace std::chrono_literals;

}  // namespace

class SignalEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anEndingSignalSavesWhatWasHidden_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void anEndingSignalSavesWhatWasHidden() {
        QFETCH(int, signal);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString folder = QDir(work.path()).filePath(QStringLiteral("photos"));
        QVERIFY(QDir().mkpath(folder));
        const QString listFile = QDir(work.path()).filePath(QStringLiteral("Vevuzo rovi/Vevuzo rovi KZ.ini"));

        ProgramProcess program(work.path(), QStringLiteral("secret"), folder);
        QCOMPARE(QString::fromStdString(program.nextLine(30s)), QStringLiteral("ready"));
        QVERIFY(!QFile::exists(listFile));  // hidden, not yet saved

        program.signal(signal);
        const std::optional<int> status = program.waitForEnd(30s);
        QVERIFY2(status, "the program did not end");
        QVERIFY2(WIFEXITED(*status), "the program was ended by the signal, not by itself");
        QCOMPARE(WEXITSTATUS(*status), 0);
        QCOMPARE(qt_test::linesOfListFile(listFile), QStringList{folder + ui::qt::toQString(list::TagFolderHidden)});
        sys::posix::PosixFileSystem files;
        QCOMPARE(files.attributes(folder.toStdU16String()), sys::AttributeWord{0x16});
    }

    // The login's pass is stuck on a volume that never answers, a hide on
    // record is back on the list and not saved: the signal saves it, and the
    // program ends a few seconds later, the stuck worker abandoned with it.
    void aStuckWorkerHoldsUpNeitherTheSaveNorTheEnd() {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QDir dir(work.path());
        const QString folder = dir.filePath(QStringLiteral("photos"));
        const QString share = dir.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(share + QStringLiteral("/item")));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Vevuzo rovi"))));
        sys::posix::PosixFileSystem files;
        QVERIFY(files.setAttributes(folder.toStdU16String(), 0x06));
        const std::u16string stuckLine = (share + QStringLiteral("/item")).toStdU16String() + list::TagFolderShown;
        const std::u16string recoveredLine = folder.toStdU16String() + list::TagFolderHidden;
        const QString listFile = dir.filePath(QStringLiteral("Vevuzo rovi/Vevuzo rovi KZ.ini"));
        const QString record = dir.filePath(QStringLiteral("Vevuzo rovi/Recovery KZ.ini"));
        files.replaceFile(listFile.toStdU16String(), storage::encodeListFile(300, {stuckLine}).bytes);
        files.replaceFile(record.toStdU16String(), storage::encodeRecoveryRecord({recoveredLine}));

        ProgramProcess program(work.path(), QStringLiteral("secret"), folder, share);
        QCOMPARE(QString::fromStdString(program.nextLine(30s)), QStringLiteral("ready"));

        program.signal(SIGTERM);
        // A few seconds' grace for the worker, and time to spare on a busy machine.
        const std::optional<int> status = program.waitForEnd(20s);
        QVERIFY2(status, "the program did not end");
        QVERIFY2(WIFEXITED(*status), "the program was ended by the signal, not by itself");
        QCOMPARE(WEXITSTATUS(*status), 0);
        QCOMPARE(qt_test::linesOfListFile(listFile),
                 (QStringList{QString::fromStdU16String(stuckLine), QString::fromStdU16String(recoveredLine)}));
        QVERIFY(!QFile::exists(record));
    }
};

QTEST_APPLESS_MAIN(SignalEndToEndTest)
#include "sigterm_test.moc"
