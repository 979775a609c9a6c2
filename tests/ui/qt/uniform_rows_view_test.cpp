// The list view that places its rows by arithmetic against QListView itself,
// which lays every row out: side by side, on the same lines and the same
// edits, keys and clicks, both must show the same pixels, scroll the same
// way, and find and move to the same rows.
#include <QAbstractListModel>
#include <QCursor>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "ui/qt/uniform_rows_view.h"

namespace {

constexpr int kRowHeight = 16;

// Lines of one size, as the list box's model gives them.
class Lines : public QAbstractListModel {
public:
    Lines(int count, int width) : count_(count), width_(width) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (role == Qt::DisplayRole) return QStringLiteral("строка %1 ").arg(index.row()).repeated(3);
        if (role == Qt::SizeHintRole) return QSize(width_, kRowHeight);
        return {};
    }
    void insertLine(int row) {
        beginInsertRows({}, row, row);
        ++count_;
        endInsertRows();
    }
    void removeLine(int row) {
        beginRemoveRows({}, row, row);
        --count_;
        endRemoveRows();
    }

private:
    int count_;
    int width_;
};

// Both views, their protected moves opened up.
class Reference : public QListView {
public:
    using QListView::QListView;
    QModelIndex cursorAfter(int action) { return moveCursor(CursorAction(action), {}); }
    static std::vector<int> everyMove() {
        return {MoveUp,  MoveDown,   MoveLeft,     MoveRight, MoveHome,
                MoveEnd, MovePageUp, MovePageDown, MoveNext,  MovePrevious};
    }
};

class Tested : public ui::qt::UniformRowsView {
public:
    using UniformRowsView::UniformRowsView;
    QModelIndex cursorAfter(int action) { return moveCursor(CursorAction(action), {}); }
};

// The two views side by side in one window, so that both are drawn as in
// an active window, or both as in an inactive one.
struct Pair {
    Pair(int count, int width, QSize size, QAbstractItemView::ScrollMode vertical)
        : referenceLines(count, width), testedLines(count, width), reference(&window), tested(&window) {
        reference.setUniformItemSizes(true);
        tested.setRowSize({width, kRowHeight});
        for (QListView* view : views()) {
            // Only one can have the focus: it is given to each in turn where
            // that is compared.
            view->setFocusPolicy(Qt::NoFocus);
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->setTextElideMode(Qt::ElideNone);
            view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
            view->setVerticalScrollMode(vertical);
            view->resize(size);
        }
        reference.setModel(&referenceLines);
        tested.setModel(&testedLines);
        reference.move(QPoint(0, 0));
        tested.move(QPoint(size.width() + 20, 0));
        window.resize(2 * size.width() + 20, size.height());
        window.setFocusPolicy(Qt::StrongFocus);
        // Away from the mouse, which would mark whatever it is over on one side only.
        QCursor::setPos(0, 0);
        window.move(100, 100);
        window.show();
        settle();
    }
    std::vector<QListView*> views() { return {&reference, &tested}; }
    void settle() {
        for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
    }

    Lines referenceLines;
    Lines testedLines;
    QWidget window;
    Reference reference;
    Tested tested;
};

QString describe(const QScrollBar* bar) {
    return QStringLiteral("%1..%2 step %3 page %4 at %5 %6")
        .arg(bar->minimum())
        .arg(bar->maximum())
        .arg(bar->singleStep())
        .arg(bar->pageStep())
        .arg(bar->value())
        .arg(bar->isVisible() ? "shown" : "hidden");
}

// Everything the two views can be told apart by, at this moment.
void expectAlike(Pair& pair, const char* when) {
    // Neither has the focus (a key sent to one may have given it one).
    pair.window.setFocus();
    pair.settle();
    const QByteArray where(when);
    QCOMPARE_EQ(pair.tested.viewport()->size(), pair.reference.viewport()->size());
    QCOMPARE_EQ(describe(pair.tested.horizontalScrollBar()), describe(pair.reference.horizontalScrollBar()));
    QCOMPARE_EQ(describe(pair.tested.verticalScrollBar()), describe(pair.reference.verticalScrollBar()));
    const int count = pair.referenceLines.rowCount({});
    QCOMPARE_EQ(pair.testedLines.rowCount({}), count);
    for (const int row : {0, 1, count / 2, count - 2, count - 1}) {
        if (row < 0 || row >= count) continue;
        QVERIFY2(pair.tested.visualRect(pair.testedLines.index(row)) ==
                     pair.reference.visualRect(pair.referenceLines.index(row)),
                 where + " row " + QByteArray::number(row));
    }
    const QSize viewport = pair.reference.viewport()->size();
    for (const QPoint point : {QPoint(5, 5), QPoint(10, viewport.height() - 1), QPoint(10, viewport.height() + 3),
                               QPoint(-1, 5), QPoint(viewport.width() - 1, 20), QPoint(3, kRowHeight)}) {
        QVERIFY2(pair.tested.indexAt(point).row() == pair.reference.indexAt(point).row(),
                 where + " at " + QByteArray::number(point.x()) + "," + QByteArray::number(point.y()));
    }
    QCOMPARE_EQ(pair.tested.currentIndex().row(), pair.reference.currentIndex().row());
    const QModelIndexList selected = pair.tested.selectionModel()->selectedRows();
    const QModelIndexList expected = pair.reference.selectionModel()->selectedRows();
    QCOMPARE_EQ(selected.size(), expected.size());
    if (!expected.isEmpty()) QCOMPARE_EQ(selected.front().row(), expected.front().row());
    const QImage testedPicture = pair.tested.grab().toImage();
    const QImage referencePicture = pair.reference.grab().toImage();
    if (testedPicture != referencePicture) {
        // For a person to look at, beside the windows' other pictures.
        testedPicture.save(QStringLiteral(DEDUVUVU_SCREENSHOT_DIR "/uniform-rows-view-tested.png"));
        referencePicture.save(QStringLiteral(DEDUVUVU_SCREENSHOT_DIR "/uniform-rows-view-reference.png"));
    }
    QVERIFY2(testedPicture == referencePicture, where + ": the pictures differ");
}

// The picture of a view while it has the keyboard's focus.
QImage focusedPicture(QListView& view) {
    view.setFocusPolicy(Qt::StrongFocus);
    view.activateWindow();
    view.setFocus();
    if (!QTest::qWaitFor([&] { return view.hasFocus(); }, 10000)) return {};
    QImage picture = view.grab().toImage();
    view.setFocusPolicy(Qt::NoFocus);
    return picture;
}

}  // namespace

class UniformRowsViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void behavesAsQListView_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("perPixel");
        QTest::newRow("empty") << 0 << 0 << QSize(400, 200) << false;
        QTest::newRow("one line") << 1 << 300 << QSize(400, 200) << false;
        QTest::newRow("just fits") << 11 << 300 << QSize(400, 180) << false;
        QTest::newRow("one line too many") << 12 << 300 << QSize(400, 180) << false;
        QTest::newRow("long, narrow") << 1000 << 300 << QSize(400, 200) << false;
        QTest::newRow("long, wide") << 1000 << 2000 << QSize(400, 200) << false;
        QTest::newRow("wide, fits") << 5 << 2000 << QSize(400, 200) << false;
        QTest::newRow("no width yet") << 100 << 0 << QSize(400, 200) << false;
        QTest::newRow("lower than a row") << 50 << 300 << QSize(300, 20) << false;
        QTest::newRow("two rows high") << 50 << 300 << QSize(300, 40) << false;
        QTest::newRow("by pixels") << 1000 << 2000 << QSize(400, 200) << true;
        QTest::newRow("by pixels, fits") << 5 << 300 << QSize(400, 200) << true;
    }
    void behavesAsQListView() {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(QSize, size);
        QFETCH(bool, perPixel);
        Pair pair(count, width, size, perPixel ? QAbstractItemView::ScrollPerPixel : QAbstractItemView::ScrollPerItem);
        expectAlike(pair, "shown");
        if (count == 0) return;

        // Every move from rows at the top, the middle and the end.
        for (const int row : {0, count / 2, count - 1}) {
            pair.reference.setCurrentIndex(pair.referenceLines.index(row));
            pair.tested.setCurrentIndex(pair.testedLines.index(row));
            expectAlike(pair, "made current");
            for (const int action : Reference::everyMove())
                QVERIFY2(pair.tested.cursorAfter(action).row() == pair.reference.cursorAfter(action).row(),
                         qPrintable(QStringLiteral("move %1 from row %2").arg(action).arg(row)));
        }
        const QImage focused = focusedPicture(pair.reference);
        QVERIFY(!focused.isNull());
        QVERIFY2(focusedPicture(pair.tested) == focused, "the focused pictures differ");

        // Scrolled to rows in every way.
        const QAbstractItemView::ScrollHint hints[] = {
            QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop, QAbstractItemView::PositionAtBottom,
            QAbstractItemView::PositionAtCenter};
        for (const QAbstractItemView::ScrollHint hint : hints) {
            for (const int row : {count - 1, count / 2, 0, count / 3}) {
                pair.reference.scrollTo(pair.referenceLines.index(row), hint);
                pair.tested.scrollTo(pair.testedLines.index(row), hint);
                expectAlike(pair, qPrintable(QStringLiteral("scrolled to %1, hint %2").arg(row).arg(hint)));
            }
        }

        // Keys, as the user presses them, and a click.
        for (const Qt::Key key : {Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_Up, Qt::Key_Home,
                                  Qt::Key_PageDown, Qt::Key_Down, Qt::Key_Right}) {
            QTest::keyClick(&pair.reference, key);
            QTest::keyClick(&pair.tested, key);
            expectAlike(pair, qPrintable(QStringLiteral("key %1").arg(key)));
        }
        for (const QPoint point : {QPoint(20, kRowHeight * 2 + 3), QPoint(20, size.height() - 8), QPoint(20, 5)}) {
            QTest::mouseClick(pair.reference.viewport(), Qt::LeftButton, {}, point);
            QTest::mouseClick(pair.tested.viewport(), Qt::LeftButton, {}, point);
            expectAlike(pair, qPrintable(QStringLiteral("clicked at %1").arg(point.y())));
        }

        // Lines taken away and added, above, at and below the current one.
        for (const int row : {0, pair.referenceLines.rowCount({}) - 1, pair.reference.currentIndex().row()}) {
            if (row < 0 || row >= pair.referenceLines.rowCount({})) continue;
            pair.referenceLines.removeLine(row);
            pair.testedLines.removeLine(row);
            expectAlike(pair, qPrintable(QStringLiteral("row %1 removed").arg(row)));
            pair.referenceLines.insertLine(row);
            pair.testedLines.insertLine(row);
            expectAlike(pair, qPrintable(QStringLiteral("row %1 added").arg(row)));
        }
    }
};

QTEST_MAIN(UniformRowsViewTest)
#include "uniform_rows_view_test.moc"
