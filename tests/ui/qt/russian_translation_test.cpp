// Qt's own texts in Russian whatever the system's language: this test runs
// with the locale set to C.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include "ui/qt/russian_translation.h"

class RussianTranslationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void standardButtonsSpeakRussianUnderTheCLocale() {
        QCOMPARE(QLocale::system().name(), QStringLiteral("C"));  // what this test is about
        QTranslator translator;
        QVERIFY(ui::qt::installRussianTranslation(*qApp, translator));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Отмена"));
        QCOMPARE(buttons.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Открыть"));
    }
};

QTEST_MAIN(RussianTranslationTest)
#include "russian_translation_test.moc"
