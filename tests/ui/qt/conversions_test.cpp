// What the Qt front-end converts between Qt and the window model: keys into
// virtual-key codes, dropped data into paths, text into widths on the canvas.
#include <QFontDatabase>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <string>
#include <string_view>
#include <vector>

#include "sys/cp1251.h"
#include "ui/keys.h"
#include "ui/line_widths.h"
#include "ui/qt/dropped_items.h"
#include "ui/qt/fonts.h"
#include "ui/qt/key_codes.h"

class ConversionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void canvasMeasuresAsTheWholeTextUnkerned_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("latin") << QStringLiteral("/home/user/AVAWTo Ta.txt");
        QTest::newRow("cyrillic with tag") << QStringLiteral("/home/я/Документы/Личное             ПАПКА");
        QTest::newRow("beyond the basic plane") << QStringLiteral("/tmp/\U0001D11E/x");
        QTest::newRow("empty") << QString();
    }
    void canvasMeasuresAsTheWholeTextUnkerned() {
        QFETCH(QString, text);
        QFont canvas = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        canvas.setPointSize(10);
        canvas.setKerning(false);
        ui::qt::CanvasMeasurer measure;
        QCOMPARE(measure.width(text.toStdU16String(), 10), QFontMetrics(canvas).horizontalAdvance(text));
        QCOMPARE(measure.width(text.toStdU16String(), 10),
                 QFontMetrics(canvas).horizontalAdvance(text));  // from memory
    }

    void canvasSizeIsThePointSizeAsked() {
        ui::qt::CanvasMeasurer measure;
        const std::u16string text = u"/home/user/Документы";
        QVERIFY(measure.width(text, 10) > measure.width(text, 8));
        QVERIFY(measure.width(text, 14) > measure.width(text, 10));
    }

    // A surrogate that starts or ends no pair is measured as a character of
    // its own (the whole text shapes it as a replacement character).
    void canvasMeasuresALoneSurrogateAsACharacter() {
        const std::u16string text =
            u"/tmp/\xD834"
            u"-\xDD1E/x\xDD1E";
        const QFontMetricsF metrics(ui::qt::canvasFont(10));
        qreal advances = 0;
        for (const char16_t unit : text) advances += metrics.horizontalAdvance(QChar(unit));
        ui::qt::CanvasMeasurer measure;
        QCOMPARE(measure.width(text, 10), qRound(advances));
        QCOMPARE(measure.width(text, 10), qRound(advances));  // from memory
        // Its units, met alone, still make one character when they pair.
        const std::u16string paired = u"/tmp/\U0001D11E/x";
        QCOMPARE(measure.width(paired, 10), ui::qt::CanvasMeasurer().width(paired, 10));
    }

    // The characters a list file can hold are measured with the canvas, so
    // that the lines read from one are known widths, counted side by side;
    // any other character is known once a width call has met it.
    void canvasKnowsTheListFileCharactersBeforehand() {
        std::string bytes;
        for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
        const std::u16string everyByte = sys::cp1251::decode(bytes);
        const std::u16string path = u"/home/user/Документы/Ёлка №5 «—»";
        ui::qt::CanvasMeasurer measure;
        const ui::KnownLineWidth known = measure.knownWidths(10);
        for (const std::u16string& text : {everyByte, path, std::u16string()}) {
            QVERIFY(known(text).has_value());
            QCOMPARE(*known(text), ui::qt::CanvasMeasurer().width(text, 10));
        }
        const std::u16string unmet[] = {u"/tmp/漢字", u"/tmp/\U0001D11E",
                                        u"/tmp/\xD834"
                                        u"-\xDD1E"};
        for (const std::u16string& text : unmet) {
            QVERIFY(!known(text).has_value());
            const int width = measure.width(text, 10);
            QCOMPARE(measure.knownWidths(10)(text).value_or(-1), width);
        }
    }

    // Many threads count a long list's known widths at once; the lines with
    // characters not met yet are measured afterwards, on this thread.
    void longListCountedSideBySideAsLineByLine() {
        std::vector<std::u16string> lines;
        for (int i = 0; i < 30'000; ++i) {
            std::u16string line = u"/home/user/Документы/" + std::u16string(static_cast<std::size_t>(i % 90), u'ж');
            if (i % 101 == 0) line += u"漢";
            if (i % 103 == 0) line += u"\U0001D11E";
            lines.push_back(line);
        }
        ui::qt::CanvasMeasurer measure;
        const ui::LineWidthCounts counted = ui::countLineWidths(
            lines.size(), [&](std::size_t i) { return std::u16string_view(lines[i]); }, measure.knownWidths(10),
            [&](std::u16string_view line) { return measure.width(line, 10); });
        ui::qt::CanvasMeasurer inTurn;
        ui::LineWidthCounts expected;
        for (const std::u16string& line : lines) expected.add(inTurn.width(line, 10));
        QCOMPARE(counted.widest(), expected.widest());
        ui::LineWidthCounts left = counted;
        for (const std::u16string& line : lines) QVERIFY(left.remove(inTurn.width(line, 10)));
        QCOMPARE(left.widest(), 0);
    }

    void virtualKeys_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<quint32>("scanCode");
        // Tells whether the scan code is an XKB keycode and may be used to find the key by its
        // position.
        QTest::addColumn<bool>("xkb");
        QTest::addColumn<int>("expected");
        // The values are cast to int or written as 0u because QFETCH demands exactly the type its
        // column was declared with.
        QTest::newRow("letter") << int(Qt::Key_X) << 0u << false << int('X');
        QTest::newRow("digit") << int(Qt::Key_7) << 0u << false << int('7');
        QTest::newRow("return") << int(Qt::Key_Return) << 0u << false << ui::vk::kReturn;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << 0u << false << ui::vk::kReturn;
        QTest::newRow("space") << int(Qt::Key_Space) << 0u << false << ui::vk::kSpace;
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0u << false << ui::vk::kDelete;
        QTest::newRow("F5") << int(Qt::Key_F5) << 0u << false << ui::vk::kF5;
        // Windows' own numbers, as the named codes must be.
        QTest::newRow("F1") << int(Qt::Key_F1) << 0u << false << 0x70;
        // The function keys are consecutive: F24 is 0x70 + 23 = 0x87.
        QTest::newRow("F24") << int(Qt::Key_F24) << 0u << false << 0x87;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0u << false << 0x08;
        // Qt reports Shift+Tab as a key of its own, which must give the same code as Tab.
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << 0u << false << 0x09;
        QTest::newRow("down") << int(Qt::Key_Down) << 0u << false << 0x28;
        QTest::newRow("alt") << int(Qt::Key_Alt) << 0u << false << 0x12;
        // The key labelled X/Ч while a Cyrillic layout is active: evdev 45, XKB 53.
        QTest::newRow("cyrillic che on X") << 0x427 << 53u << true << int('X');
        QTest::newRow("cyrillic ya on Z") << 0x42F << 52u << true << int('Z');
        QTest::newRow("cyrillic i on B") << 0x418 << 56u << true << int('B');
        // The same key and number as the first Cyrillic row, but without XKB the 53 says nothing
        // about position, so the answer is 0, no virtual key.
        QTest::newRow("cyrillic without keycodes") << 0x427 << 53u << false << 0;
        QTest::newRow("unnamed key") << int(Qt::Key_Pause) << 127u << true << 0;
    }
    void virtualKeys() {
        QFETCH(int, qtKey);
        QFETCH(quint32, scanCode);
        QFETCH(bool, xkb);
        QFETCH(int, expected);
        QCOMPARE(ui::qt::virtualKeyFor(qtKey, scanCode, xkb), expected);
    }

    void firstDroppedItemIsTakenWhenItIsALocalPath() {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/a/Папка с пробелом")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/b%20c"))});
        // Spaces and Cyrillic letters come back as they are, and of the two items only the first
        // is returned.
        QVERIFY(ui::qt::firstDroppedPath(data) == u"/home/a/Папка с пробелом");
        QMimeData encoded;
        encoded.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/b%20c"))});
        // The percent sign belongs to the file's name here. Decoding the path once too often would
        // turn it into "/tmp/b c", a different file.
        QVERIFY(ui::qt::firstDroppedPath(encoded) == u"/tmp/b%20c");
        // Whatever follows the first item does not matter.
        QMimeData mixed;
        mixed.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a")), QUrl(QStringLiteral("https://example.org/"))});
        QVERIFY(ui::qt::firstDroppedPath(mixed) == u"/tmp/a");
    }

    void nameThatIsNotUtf8KeepsAReplacementCharacter() {
        QMimeData data;
        // Built from encoded text because the byte FF can't occur in UTF-8 and so can't be written
        // as a QString. The item is still taken, with U+FFFD in place of that byte.
        data.setUrls({QUrl::fromEncoded("file:///tmp/bad%FFname")});
        QVERIFY(ui::qt::firstDroppedPath(data) == u"/tmp/bad\uFFFDname");
    }

    void dropThatStartsWithAnythingButALocalPathIsRefused() {
        QMimeData web;
        // The local path in second place must not be picked instead: the first item alone decides.
        web.setUrls({QUrl(QStringLiteral("https://example.org/")), QUrl::fromLocalFile(QStringLiteral("/tmp/a"))});
        QVERIFY(!ui::qt::firstDroppedPath(web));
        QMimeData remote;
        // The scheme is file, but the host names a server, so checking the scheme alone would let
        // it through.
        remote.setUrls({QUrl(QStringLiteral("file://server/share/x"))});
        QVERIFY(!ui::qt::firstDroppedPath(remote));
        QMimeData text;
        // Text that looks like a path is no dropped file; the data holds no URLs, so there is no
        // first item to look at.
        text.setText(QStringLiteral("/tmp/a"));
        QVERIFY(!ui::qt::firstDroppedPath(text));
    }
};

// Supplies the application object that the font queries above need before they can run.
QTEST_MAIN(ConversionsTest)
#include "conversions_test.moc"
