// The Qt front-end's own pieces: anchoring, key codes, dropped items, cursor.
#include <QApplication>
#include <QFontDatabase>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "ui/keys.h"
#include "ui/qt/anchors.h"
#include "ui/qt/dropped_items.h"
#include "ui/qt/fonts.h"
#include "ui/qt/key_codes.h"
#include "ui/qt/qt_desktop.h"

Q_DECLARE_METATYPE(ui::Anchors)

class PartsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot first, then calls anchoredBounds() once per row. The casts to
    // unsigned matter: a value whose type differs from its column's is refused at run time. The
    // parent grows by 100 across and 60 down, so the expected rectangles differ from the design by
    // those two amounts, except in the row without anchors.
    void anchoredBounds_data() {
        QTest::addColumn<unsigned>("anchors");
        QTest::addColumn<QRect>("expected");
        // Design: a 100 x 50 control at (20, 30) in a 400 x 300 parent that grows to 500 x 360.
        QTest::newRow("left top stays") << unsigned(ui::kAnchorLeft | ui::kAnchorTop) << QRect(20, 30, 100, 50);
        // Opposite anchors keep both margins, so the growth goes into the size: 100 + 100 = 200
        // wide and 50 + 60 = 110 high.
        QTest::newRow("all sides stretch") << unsigned(ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom)
                                           << QRect(20, 30, 200, 110);
        // Without the opposite anchor the size stays and the position takes the growth: 20 + 100 =
        // 120 and 30 + 60 = 90.
        QTest::newRow("right bottom moves") << unsigned(ui::kAnchorRight | ui::kAnchorBottom) << QRect(120, 90, 100, 50);
        // The axes are independent: the width stretches between left and right, while bottom alone
        // moves the control down.
        QTest::newRow("left right bottom") << unsigned(ui::kAnchorLeft | ui::kAnchorRight | ui::kAnchorBottom)
                                           << QRect(20, 90, 200, 50);
        QTest::newRow("top right bottom") << unsigned(ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom)
                                          << QRect(120, 30, 100, 110);
        // The centre is (70, 55). Scaled with the parent it becomes 70 * 500 / 400 = 87.5 and 55 *
        // 360 / 300 = 66. Taking off half the size gives 37.5 and 41, and the half pixel is
        // dropped.
        QTest::newRow("none keeps the centre's proportion") << 0u << QRect(37, 41, 100, 50);
    }
    void anchoredBounds() {
        QFETCH(unsigned, anchors);
        QFETCH(QRect, expected);
        QCOMPARE(ui::qt::anchoredBounds({20, 30, 100, 50}, anchors, QSize(400, 300), QSize(500, 360)), expected);
    }

    // Bounds come from the design rectangle and the two parent sizes, not from the previous
    // bounds, so rounding can't build up over repeated resizes. This control starts left of its
    // parent and ends 4 past its right edge, which must survive as well.
    void shrinkingMovesBackExactly() {
        const ui::Rect design{-96, 340, 664, 33};
        const auto anchors = ui::kAnchorRight | ui::kAnchorBottom;
        QCOMPARE(ui::qt::anchoredBounds(design, anchors, QSize(564, 372), QSize(564, 372)), QRect(-96, 340, 664, 33));
        // The parent grows by 436 and 328, so -96 becomes 340 and 340 becomes 668.
        QCOMPARE(ui::qt::anchoredBounds(design, anchors, QSize(564, 372), QSize(1000, 700)), QRect(340, 668, 664, 33));
    }

    void canvasMeasuresAsTheWholeTextUnkerned_data() {
        QTest::addColumn<QString>("text");
        // Pairs such as AV, AW and To are ones that fonts commonly kern, so a measurer that left
        // kerning on would tend to come out narrower here.
        QTest::newRow("latin") << QStringLiteral("/home/user/AVAWTo Ta.txt");
        QTest::newRow("cyrillic with tag") << QStringLiteral("/home/я/Документы/Личное             ПАПКА");
        // One character, but two UTF-16 units, which have to be measured together.
        QTest::newRow("beyond the basic plane") << QStringLiteral("/tmp/\U0001D11E/x");
        QTest::newRow("empty") << QString();
    }
    void canvasMeasuresAsTheWholeTextUnkerned() {
        QFETCH(QString, text);
        QFont canvas = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        canvas.setPointSize(10);
        canvas.setKerning(false);
        ui::qt::CanvasMeasurer measure;
        QCOMPARE(measure(text.toStdU16String(), 10), QFontMetrics(canvas).horizontalAdvance(text));
        QCOMPARE(measure(text.toStdU16String(), 10), QFontMetrics(canvas).horizontalAdvance(text));  // from memory
    }

    // One measurer serves all three sizes, so a width remembered for one size must not be returned
    // for another. Only the order is compared, since the exact widths depend on the system font.
    void canvasSizeIsThePointSizeAsked() {
        ui::qt::CanvasMeasurer measure;
        const std::u16string text = u"/home/user/Документы";
        QVERIFY(measure(text, 10) > measure(text, 8));
        QVERIFY(measure(text, 14) > measure(text, 10));
    }

    // For letters and digits Qt's key value is the character's code, so a Latin layout needs no
    // scan code. Under a Cyrillic layout the value is the Cyrillic letter, and the physical key
    // has to be found from the scan code instead.
    void virtualKeys_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<bool>("xkb");
        QTest::addColumn<int>("expected");
        QTest::newRow("letter") << int(Qt::Key_X) << 0u << false << 0x58;
        QTest::newRow("digit") << int(Qt::Key_7) << 0u << false << 0x37;
        QTest::newRow("return") << int(Qt::Key_Return) << 0u << false << ui::vk::kReturn;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << 0u << false << ui::vk::kReturn;
        QTest::newRow("space") << int(Qt::Key_Space) << 0u << false << ui::vk::kSpace;
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0u << false << ui::vk::kDelete;
        QTest::newRow("F5") << int(Qt::Key_F5) << 0u << false << ui::vk::kF5;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0u << false << 0x70;
        // The key labelled X/Ч while a Cyrillic layout is active: evdev 45, XKB 53.
        QTest::newRow("cyrillic che on X") << 0x427 << 53u << true << 0x58;
        // XKB codes are the evdev ones plus 8, so 52 is evdev 44.
        QTest::newRow("cyrillic ya on Z") << 0x42F << 52u << true << 0x5A;
        QTest::newRow("cyrillic i on B") << 0x418 << 56u << true << 0x42;
        // The same key as the first Cyrillic row, but the scan code isn't declared to be XKB, so
        // it can't be interpreted and the result is 0, no key.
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

    void droppedItemsAreLocalPathsInOrder() {
        QMimeData data;
        // The second name holds a literal "%20". fromLocalFile() escapes the percent sign, so
        // decoding exactly once gives the name back, while decoding twice would turn it into a
        // space.
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/a/Папка с пробелом")), QUrl::fromLocalFile(QStringLiteral("/tmp/b%20c"))});
        const std::vector<std::u16string> items = ui::qt::droppedItems(data);
        QCOMPARE(items.size(), size_t{2});
        QVERIFY(items[0] == u"/home/a/Папка с пробелом");
        QVERIFY(items[1] == u"/tmp/b%20c");
    }

    // The byte FF can't occur in UTF-8. The item stays in the list with U+FFFD in its place, so
    // the resulting path no longer spells the name on disk.
    void nameThatIsNotUtf8KeepsAReplacementCharacter() {
        QMimeData data;
        data.setUrls({QUrl::fromEncoded("file:///tmp/bad%FFname")});
        const std::vector<std::u16string> items = ui::qt::droppedItems(data);
        QCOMPARE(items.size(), size_t{1});
        QVERIFY(items[0] == u"/tmp/bad\uFFFDname");
    }

    // One unsuitable URL empties the whole result; the local file beside it isn't returned on its
    // own.
    void dropWithAnythingButLocalFilesIsRefused() {
        QMimeData web;
        web.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a")), QUrl(QStringLiteral("https://example.org/"))});
        QVERIFY(ui::qt::droppedItems(web).empty());
        QMimeData remote;
        // QUrl::isLocalFile() looks at the scheme and accepts this URL in spite of its host, so
        // that check alone would let it through.
        remote.setUrls({QUrl(QStringLiteral("file://server/share/x"))});
        QVERIFY(ui::qt::droppedItems(remote).empty());
        QMimeData text;
        text.setText(QStringLiteral("/tmp/a"));
        QVERIFY(ui::qt::droppedItems(text).empty());
    }

    void hourglassIsTheWaitCursorUntilRestored() {
        ui::qt::QtDesktop desktop;
        desktop.setCursor(ui::Cursor::Hourglass);
        // QVERIFY leaves the test on failure, so the next line can't dereference a null cursor.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        desktop.setCursor(ui::Cursor::Hourglass);  // once is enough: one restore ends it
        desktop.setCursor(ui::Cursor::Default);
        // Qt keeps override cursors on a stack. A second push for the repeated Hourglass would
        // still be there after one restore.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(desktop.cursor() == ui::Cursor::Default);
    }
};

// Supplies a main() with a QApplication, which the font and cursor tests need. The .moc include
// has to follow the class, because Q_OBJECT is used in a source file.
QTEST_MAIN(PartsTest)
#include "parts_test.moc"
