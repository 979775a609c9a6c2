// The program's style: a standard icon waits until it is drawn, so that a
// menu bar can be built without reading the picture of its overflow button
// (which loads every image-format plugin installed), and then draws what the
// style beneath would have.
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "qt_test_support.h"
#include "ui/qt/deferred_icons_style.h"

namespace {

bool imagePluginLoaded() {
    return !qt_test::mappedFilesOf(QCoreApplication::applicationPid())
                .filter(QStringLiteral("/imageformats/"))
                .isEmpty();
}

}  // namespace

class DeferredIconsStyleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        styleName_ = QApplication::style()->name();
        ui::qt::deferStandardIcons();
    }

    // First: nothing else in this process may have read a picture before.
    void aMenuBarIsBuiltWithoutImagePlugins() {
        QVERIFY(!imagePluginLoaded());
        QWidget window;
        QMenuBar menuBar(&window);
        menuBar.addMenu(QStringLiteral("Файл"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(!imagePluginLoaded(), "the menu bar's overflow icon was read as the window was built");
        // Drawn when wanted: the overflow button still has its picture.
        auto* overflow = menuBar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(overflow);
        QVERIFY(!overflow->icon().pixmap(QSize(16, 16)).isNull());
    }

    void theDrawingStyleIsTheOneBeneath() {
        QVERIFY(dynamic_cast<ui::qt::DeferredIconsStyle*>(QApplication::style()));
        QCOMPARE(ui::qt::drawingStyleName(), styleName_);
    }

    void iconsAreTheStyleBeneathsOwn_data() {
        QTest::addColumn<int>("icon");
        QTest::newRow("overflow") << static_cast<int>(QStyle::SP_ToolBarHorizontalExtensionButton);
        QTest::newRow("error") << static_cast<int>(QStyle::SP_MessageBoxCritical);
        QTest::newRow("folder") << static_cast<int>(QStyle::SP_DirIcon);
    }

    void iconsAreTheStyleBeneathsOwn() {
        QFETCH(int, icon);
        const auto which = static_cast<QStyle::StandardPixmap>(icon);
        const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style);
        const QIcon deferred = style->standardIcon(which);
        const QIcon beneath = style->baseStyle()->standardIcon(which);
        QVERIFY(!deferred.isNull());
        QCOMPARE(deferred.availableSizes(), beneath.availableSizes());
        for (const int size : {16, 32})
            QCOMPARE(deferred.pixmap(QSize(size, size)).toImage(), beneath.pixmap(QSize(size, size)).toImage());
    }

private:
    QString styleName_;
};

QTEST_MAIN(DeferredIconsStyleTest)
#include "deferred_icons_style_test.moc"
