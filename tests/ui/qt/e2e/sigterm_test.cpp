// End to end: the real Linux program in a process of its own, logged in, a
// folder hidden and not saved, then ended by a signal as a session manager or
// `kill` ends it. The list file must hold the folder, hidden, afterwards,
// and the program must end within seconds even when a worker is stuck.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "list/entry_line.h"
#include "qt_test_support.h"
#include "storage/list_file_format.h"
#include "storage/recovery_record.h"
#include "sys/posix/posix_file_system.h"
#include "ui/qt/qt_text.h"

namespace {

using namespace std::chrono_literals;

// The program started in a folder; its standard output comes through a pipe.
class ProgramProcess {
public:
    ProgramProcess(const QString& workDir, const QString& password, const QString& folder,
                   const QString& stuckFolder = {}) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) qFatal("no pipe");
        const QByteArray dir = QFile::encodeName(workDir);
        const QByteArray passwordBytes = password.toLocal8Bit();
        const QByteArray folderBytes = QFile::encodeName(folder);
        const QByteArray stuckBytes = QFile::encodeName(stuckFolder);
        pid_ = ::fork();
        if (pid_ < 0) qFatal("no fork");
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            if (::chdir(dir.constData()) != 0) ::_exit(126);
            if (stuckFolder.isEmpty())
                ::execl(DEDUVUVU_HOOKED_PROGRAM, DEDUVUVU_HOOKED_PROGRAM, passwordBytes.constData(),
                        folderBytes.constData(), static_cast<char*>(nullptr));
            else
                ::execl(DEDUVUVU_HOOKED_PROGRAM, DEDUVUVU_HOOKED_PROGRAM, passwordBytes.constData(),
                        folderBytes.constData(), stuckBytes.constData(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        output_ = out[0];
    }
    ~ProgramProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(output_);
    }

    // The first line the program writes, or what stood in the way.
    std::string firstLine(std::chrono::milliseconds patience) {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + patience;
        while (line.find('\n') == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left <= 0ms) return line + "<no answer in time>";
            pollfd ready{output_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[256];
            const ssize_t got = ::read(output_, chunk, sizeof chunk);
            if (got <= 0) return line + "<the program ended>";
            line.append(chunk, static_cast<std::size_t>(got));
        }
        return line.substr(0, line.find('\n'));
    }

    void signal(int number) { ::kill(pid_, number); }

    // The wait status once the program has ended, or nothing in time.
    std::optional<int> waitForEnd(std::chrono::milliseconds patience) {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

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
        QCOMPARE(QString::fromStdString(program.firstLine(30s)), QStringLiteral("ready"));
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
        QCOMPARE(QString::fromStdString(program.firstLine(30s)), QStringLiteral("ready"));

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
