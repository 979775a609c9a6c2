// The windows' icons: every size a window manager draws, the pictures of the
// Windows build's icon, each read once for the application, by Qt's own
// bitmap reader alone. A reader left to guess loads every image-format
// plugin installed before the window shows.
#include <QApplication>
#include <QImageReader>
#include <QTest>

#include "qt_test_support.h"
#include "ui/qt/window_icons.h"

namespace {

bool imagePluginLoaded() {
    return !qt_test::mappedFilesOf(QCoreApplication::applicationPid())
                .filter(QStringLiteral("/imageformats/"))
                .isEmpty();
}

}  // namespace

class WindowIconsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // First: nothing else in this process may have read an image before.
    void iconsAreReadWithoutImagePlugins() {
        QVERIFY(!imagePluginLoaded());
        const QIcon main = ui::qt::iconOf(ui::IconId::MainWindow);
        const QIcon help = ui::qt::iconOf(ui::IconId::HelpWindow);
        QVERIFY(!main.isNull());
        QVERIFY(!help.isNull());
        QVERIFY2(!imagePluginLoaded(), "an image-format plugin was loaded to read the icons");
    }

    void everyDrawnSizeIsThere_data() {
        QTest::addColumn<int>("id");
        QTest::newRow("main window") << static_cast<int>(ui::IconId::MainWindow);
        QTest::newRow("help window") << static_cast<int>(ui::IconId::HelpWindow);
    }

    void everyDrawnSizeIsThere() {
        QFETCH(int, id);
        const QIcon icon = ui::qt::iconOf(static_cast<ui::IconId>(id));
        const QList<QSize> expected{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
        QCOMPARE(icon.availableSizes(), expected);
        const QImage picture = icon.pixmap(QSize(32, 32)).toImage();
        QCOMPARE(picture.size(), QSize(32, 32));
        QVERIFY(picture.hasAlphaChannel());
    }

    // Read last: the .ico takes the plugin this program's start does without.
    void thePicturesAreTheWindowsBuildsIcon_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("ico");
        QTest::newRow("main window") << static_cast<int>(ui::IconId::MainWindow) << QStringLiteral("deduvuvu.ico");
        QTest::newRow("help window") << static_cast<int>(ui::IconId::HelpWindow) << QStringLiteral("deduvuvu-help.ico");
    }

    void thePicturesAreTheWindowsBuildsIcon() {
        QFETCH(int, id);
        QFETCH(QString, ico);
        if (!QImageReader::supportedImageFormats().contains("ico")) QSKIP("Qt's ICO reader is not installed");
        QImageReader reader(QStringLiteral(DEDUVUVU_ICONS_DIR "/") + ico, "ico");
        const QIcon icon = ui::qt::iconOf(static_cast<ui::IconId>(id));
        int compared = 0;
        for (int frame = 0; frame < reader.imageCount(); ++frame) {
            QVERIFY(reader.jumpToImage(frame));
            const QImage picture = reader.read().convertToFormat(QImage::Format_ARGB32);
            if (!icon.availableSizes().contains(picture.size())) continue;
            QCOMPARE(icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32), picture);
            ++compared;
        }
        QCOMPARE(compared, static_cast<int>(icon.availableSizes().size()));
    }

    void eachIconIsDecodedOnce() {
        QCOMPARE(ui::qt::iconOf(ui::IconId::MainWindow).cacheKey(), ui::qt::iconOf(ui::IconId::MainWindow).cacheKey());
        QVERIFY(ui::qt::iconOf(ui::IconId::MainWindow).cacheKey() != ui::qt::iconOf(ui::IconId::HelpWindow).cacheKey());
    }
};

QTEST_MAIN(WindowIconsTest)
#include "window_icons_test.moc"
