// End to end: what the real Linux program has loaded once its window shows.
// Until the first login it needs no libcrypto, and it reads no picture that
// needs an image-format plugin (its icons are bitmaps Qt reads itself; the
// style's icons wait until they are drawn). Loaded at the start, they
// cost the window's start 1.6 MB of resident memory (docs/performance.md,
// "The window's start").
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#include "e2e/program_process.h"
#include "qt_test_support.h"

namespace {

using namespace std::chrono_literals;

}  // namespace

class StartLoadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theLockedWindowShowsWithoutLibcryptoOrImagePlugins() {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        ProgramProcess program(work.path(), QStringLiteral("secret"), work.path(), QStringLiteral("--locked"));
        QCOMPARE(QString::fromStdString(program.nextLine(30s)), QStringLiteral("ready"));
        const QStringList mapped = qt_test::mappedFilesOf(program.pid());
        QVERIFY2(!mapped.filter(QStringLiteral("/libQt6Widgets.so")).isEmpty(), "the maps were not read");
        const QStringList libcrypto = mapped.filter(QStringLiteral("/libcrypto.so"));
        QVERIFY2(libcrypto.isEmpty(), qPrintable(libcrypto.join(u' ')));
        const QStringList plugins = mapped.filter(QStringLiteral("/imageformats/"));
        QVERIFY2(plugins.isEmpty(), qPrintable(plugins.join(u' ')));
    }

    // The first login makes the password: random bytes and a key, so the
    // library is there once it is done (and the test above can see it).
    void theFirstLoginOpensLibcrypto() {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString folder = QDir(work.path()).filePath(QStringLiteral("photos"));
        QVERIFY(QDir().mkpath(folder));
        ProgramProcess program(work.path(), QStringLiteral("secret"), folder, QStringLiteral("--leave-shown"));
        QCOMPARE(QString::fromStdString(program.nextLine(30s)), QStringLiteral("ready"));
        QVERIFY(QFile::exists(QDir(work.path()).filePath(QStringLiteral("Vevuzo rovi/Password KZ.ini"))));
        QVERIFY(!qt_test::mappedFilesOf(program.pid()).filter(QStringLiteral("/libcrypto.so")).isEmpty());
    }
};

QTEST_APPLESS_MAIN(StartLoadsTest)
#include "start_loads_test.moc"
