// The designed faces on Linux: a face that is installed is used, one that is
// not is left out of the font's families, so that Qt goes straight to the
// metric-alike face that stands in for it instead of asking fontconfig for
// substitutes first (the window's start paid for that once per face, style
// and script).
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

#include "ui/qt/fonts.h"

class FontsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void designedFacesResolve_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("serif");
        QTest::addColumn<QString>("firstFamily");
        QTest::newRow("missing sans serif face")
            << QStringLiteral("MS Sans Serif") << false << QStringLiteral("Liberation Sans");
        QTest::newRow("missing serif face")
            << QStringLiteral("Times New Roman") << true << QStringLiteral("Liberation Serif");
        QTest::newRow("installed face") << QStringLiteral("DejaVu Sans") << false << QStringLiteral("DejaVu Sans");
    }

    void designedFacesResolve() {
        QFETCH(QString, face);
        QFETCH(bool, serif);
        QFETCH(QString, firstFamily);
        for (const QString& needed :
             {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Sans")})
            if (!QFontDatabase::hasFamily(needed)) QSKIP(qPrintable(needed + QStringLiteral(" is not installed")));
        const ui::Font design{
            face.toStdU16String(), serif ? ui::FontFamily::Serif : ui::FontFamily::SansSerif, 13, false, {}};
        const QFont font = ui::qt::designedFont(design);
        QCOMPARE(font.families().value(0), firstFamily);
        QCOMPARE(QFontInfo(font).family(), firstFamily);
        QCOMPARE(QFontInfo(font).pixelSize(), 13);
    }
};

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
