#pragma once
#include <QListView>
#include <QPersistentModelIndex>

namespace ui::qt {

// A list view, top to bottom in one column, whose rows are all of one size,
// set here. A row's place follows from its number, so adding or removing a
// row costs the same on a list of ten lines as on one of a million; QListView
// lays every row out again after each insertion, removal or change of data,
// which it does here never. The geometry (places of rows, scroll ranges,
// cursor moves, scrolling to a row) is QListView's own for such rows, left
// to right; it scrolls up and down a row at a time or a pixel at a time, as
// the vertical scroll mode says, and sideways a pixel at a time.
class UniformRowsView : public QListView {
public:
    explicit UniformRowsView(QWidget* parent);

    QSize rowSize() const { return rowSize_; }
    void setRowSize(QSize size);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // Nothing to lay out: the scroll ranges are brought up to date.
    void doItemsLayout() override;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    // Assistive technology hears of the current and selected rows by their
    // numbers, as QListView tells it from its own layout.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    int rowCount() const;
    QModelIndex rowIndex(int row) const;
    // The row under a point of the contents (not of the viewport), or -1.
    int rowAtContents(QPoint point) const;
    bool scrollsPerRow() const { return verticalScrollMode() == ScrollPerItem; }
    void updateHorizontalScrollBar();
    void updateVerticalScrollBar();

    QSize rowSize_{0, 0};
    QPersistentModelIndex hover_;  // the row under the mouse, for the styles that mark it
};

}  // namespace ui::qt
