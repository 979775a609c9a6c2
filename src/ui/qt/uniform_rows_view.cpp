/*
 * Shows and navigates a list by arithmetic on one row size: row n begins at n times the row height
 * in the contents, and the two offsets, read from the scroll bars, turn contents positions into
 * viewport positions. visualRect and indexAt are the two directions of that mapping; painting,
 * selection and scrolling rest on it. A new row size goes through doItemsLayout to
 * updateGeometries, which sets the ranges the offsets depend on. Until setRowSize gives a positive
 * height, no row is painted or found under a point.
 */
#include "ui/qt/uniform_rows_view.h"

#include <QAccessible>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStylePainter>
#include <algorithm>

namespace ui::qt {

// The arithmetic below assumes this arrangement, one column running downwards: with wrapping or
// another flow, visualRect would no longer tell where a row is.
UniformRowsView::UniformRowsView(QWidget* parent) : QListView(parent) {
    setViewMode(ListMode);
    setFlow(TopToBottom);
    setWrapping(false);
    setMovement(Static);
    setUniformItemSizes(true);
}

void UniformRowsView::setRowSize(QSize size) {
    if (size == rowSize_) return;
    rowSize_ = size;
    doItemsLayout();
}

// A model without columns has no index to show, so it counts as empty whatever its number of rows.
int UniformRowsView::rowCount() const {
    if (!model() || model()->columnCount(rootIndex()) <= 0) return 0;
    return model()->rowCount(rootIndex());
}

QModelIndex UniformRowsView::rowIndex(int row) const { return model()->index(row, modelColumn(), rootIndex()); }

int UniformRowsView::rowAtContents(QPoint point) const {
    const int height = rowSize_.height();
    // Negative points are refused before the division, which rounds towards zero: at height 20, y
    // = -5 would otherwise give row 0. A y of 45 gives row 2.
    if (height <= 0 || point.x() < 0 || point.y() < 0) return -1;
    const int row = point.y() / height;
    return row < rowCount() ? row : -1;
}

// The place in viewport coordinates, which may lie outside the viewport: at height 20 and a
// vertical offset of 30, row 3 begins at 60 - 30 = 30. An index of another model, parent or column
// gets an empty rectangle.
QRect UniformRowsView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        index.column() != modelColumn())
        return {};
    // As wide as the widest line, and never narrower than the viewport.
    return {-horizontalOffset(), index.row() * rowSize_.height() - verticalOffset(),
            std::max(rowSize_.width(), viewport()->width()), rowSize_.height()};
}

QModelIndex UniformRowsView::indexAt(const QPoint& point) const {
    const int row = rowAtContents(point + QPoint(horizontalOffset(), verticalOffset()));
    if (row < 0) return {};
    const QModelIndex index = rowIndex(row);
    return visualRect(index).contains(point) ? index : QModelIndex();
}

void UniformRowsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (index.parent() != rootIndex() || index.column() != modelColumn()) return;
    const QRect rect = visualRect(index);
    if (!rect.isValid()) return;
    const QRect area = viewport()->rect();
    // A row wholly in sight is only repainted. One wider than the viewport fails this test even
    // when its full height shows; it is then neither above nor below, and the bar stays where it
    // is.
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    QScrollBar* bar = verticalScrollBar();
    // The rectangle is relative to the viewport, so its top is the distance to scroll to bring the
    // row to the upper edge. For the lower edge, a row at 190 to 209 in a viewport 200 high needs
    // 209 - 200 + 1 = 10 pixels; the minimum keeps the top in sight when the row is taller than
    // the viewport.
    if (!scrollsPerRow()) {
        int value = bar->value();
        if (hint == PositionAtTop || above)
            value += rect.top();
        else if (hint == PositionAtBottom || below)
            value += std::min(rect.top(), rect.bottom() - area.height() + 1);
        else if (hint == PositionAtCenter)
            value += rect.top() - (area.height() - rect.height()) / 2;
        bar->setValue(value);
        return;
    }
    // From here the bar counts rows, so the least movement that shows the row becomes a position
    // at the nearer edge.
    if (above)
        hint = PositionAtTop;
    else if (below)
        hint = PositionAtBottom;
    const int row = index.row();
    // The rows that fit in the viewport, this one the lowest of them.
    const int fitting = rowSize_.height() > 0 ? area.height() / rowSize_.height() : 0;
    // At least one row, and no more than there are from the first to this one, so the value cannot
    // fall below 0. With five rows fitting, row 7 at the bottom gives 7 - 5 + 1 = 3, in the centre
    // 7 - 2 = 5; row 2 at the bottom has shown = 3 and gives 0.
    const int shown = std::clamp(fitting, 1, row + 1);
    switch (hint) {
        case PositionAtTop: bar->setValue(row); break;
        case PositionAtBottom: bar->setValue(row - shown + 1); break;
        case PositionAtCenter: bar->setValue(row - shown / 2); break;
        case EnsureVisible: break;
    }
}

// Goes past QListView, whose version would lay out the rows, straight to the base class, which
// calls updateGeometries and repaints the viewport.
void UniformRowsView::doItemsLayout() { QAbstractItemView::doItemsLayout(); }

void UniformRowsView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    // A row's new data moves no row.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void UniformRowsView::scrollContentsBy(int dx, int dy) {
    // QListView turns rows into pixels through its own layout, which stays
    // empty here: the viewport is scrolled by the pixels the rows take.
    if (scrollsPerRow()) dy *= rowSize_.height();
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy);
}

// Right to left, the bar counts from the other end: with a maximum of 100, a value of 30 is an
// offset of 70. For the same reason scrollContentsBy reverses dx.
int UniformRowsView::horizontalOffset() const {
    const QScrollBar* bar = horizontalScrollBar();
    return isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
}

// Pixels in both modes: scrolling per row, a value of 3 at height 20 is 60.
int UniformRowsView::verticalOffset() const {
    const int value = verticalScrollBar()->value();
    return scrollsPerRow() ? value * rowSize_.height() : value;
}

void UniformRowsView::paintEvent(QPaintEvent* event) {
    if (!itemDelegate() || !model()) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QStylePainter painter(viewport());
    const int height = rowSize_.height();
    const int rows = rowCount();
    if (height <= 0 || rows == 0) return;
    const QRect area = event->rect().translated(horizontalOffset(), verticalOffset());
    if (area.right() < 0 || area.bottom() < 0) return;
    // Only rows that meet the area to repaint are drawn, so the cost does not grow with the list:
    // at height 20, an area from 45 to 104 takes rows 2 to 5.
    const int first = std::max(0, area.top() / height);
    const int last = std::min(rows - 1, area.bottom() / height);

    const QModelIndex current = currentIndex();
    const QItemSelectionModel* selections = selectionModel();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const int widest = std::max(viewport()->width(), rowSize_.width());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = rowIndex(row);
        option.rect = visualRect(index);
        option.rect.setWidth(std::min(widest, option.rect.width()));
        // Each row starts again from the view's own state; the option is shared by the loop, and
        // one row's selected, disabled or focus flag would otherwise pass to the next.
        option.state = state;
        if (selections && selections->isSelected(index)) option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool itemEnabled = (model()->flags(index) & Qt::ItemIsEnabled) != 0;
            if (!itemEnabled) option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            // The local state holds the style flags and hides the view's method of that name,
            // hence this->.
            if (this->state() == EditingState) option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, index == hover_);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

// Notes the hovered row for paintEvent and passes every event on to QListView. Being persistent,
// hover_ follows its row when others are inserted above it, and becomes invalid when the row is
// removed.
bool UniformRowsView::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove: hover_ = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint()); break;
        case QEvent::HoverLeave: hover_ = QPersistentModelIndex(); break;
        default: break;
    }
    return QListView::viewportEvent(event);
}

// Without a current row, any move goes to the first one. Steps stop at both ends, without
// wrapping, and need no row size; that is why they are settled before the height is checked.
QModelIndex UniformRowsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const int rows = rowCount();
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return rows > 0 ? rowIndex(0) : QModelIndex();
    const int row = current.row();
    switch (cursorAction) {
        case MoveUp:
        case MovePrevious: return row > 0 ? rowIndex(row - 1) : current;
        case MoveDown:
        case MoveNext: return row + 1 < rows ? rowIndex(row + 1) : current;
        default: break;
    }
    const int height = rowSize_.height();
    if (height <= 0 || std::max(rowSize_.width(), viewport()->width()) <= 0) return rowIndex(0);
    // A page is the rows that fit in the viewport whole; the move keeps the
    // row it leaves in sight.
    const int page = viewport()->height() / height;
    // With five rows to a page, page down from row 10 goes to 14 and page up to 6. Where a row is
    // as tall as the viewport or taller, the page is 1 or 0 and this sum would stand still or go
    // the wrong way, so the move is a single step instead.
    switch (cursorAction) {
        case MovePageUp:
            if (height >= viewport()->height()) return moveCursor(MoveUp, modifiers);
            return rowIndex(std::max(0, row + 1 - page));
        case MovePageDown:
            if (height >= viewport()->height()) return moveCursor(MoveDown, modifiers);
            return rowIndex(std::min(rows - 1, row + page - 1));
        case MoveHome: return rowIndex(0);
        case MoveEnd: return rowIndex(rows - 1);
        default: return current;  // one column: nothing to the left or right
    }
}

void UniformRowsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel()) return;
    const int height = rowSize_.height();
    const int rows = rowCount();
    // A rectangle dragged upwards or leftwards has a negative size until it is normalized.
    const QRect area = rect.normalized().translated(horizontalOffset(), verticalOffset());
    QItemSelection selection;
    // The rows the rectangle touches; its lower edge may lie on the end of the last row.
    if (height > 0 && rows > 0 && area.right() >= 0 && area.bottom() >= 0 && area.top() <= rows * height) {
        // The clamp takes in the edge just past the end: with five rows of 20, a top of 100 gives
        // 5, which becomes row 4.
        const int first = std::clamp(area.top() / height, 0, rows - 1);
        const int last = std::clamp(area.bottom() / height, first, rows - 1);
        const QModelIndex top = rowIndex(first);
        const QModelIndex bottom = rowIndex(last);
        // Only the two end rows are looked at: if either is disabled, the selection stays empty.
        if ((model()->flags(top) & Qt::ItemIsEnabled) && (model()->flags(bottom) & Qt::ItemIsEnabled))
            selection.select(top, bottom);
    }
    // Done for an empty selection too: a command that clears then deselects what was selected, as
    // when the rectangle lies below the last row.
    selectionModel()->select(selection, command);
}

QRegion UniformRowsView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const QRect viewportRect = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) continue;
        // A range is unbroken, so one rectangle from its first row's top to its last row's bottom
        // covers it, however many rows it has.
        const QRect rect(visualRect(rowIndex(range.top())).topLeft(),
                         visualRect(rowIndex(range.bottom())).bottomRight());
        if (viewportRect.intersects(rect)) region += rect;
    }
    return region;
}

void UniformRowsView::updateGeometries() {
    if (geometry().isEmpty() || rowCount() <= 0) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
    } else {
        updateHorizontalScrollBar();
        updateVerticalScrollBar();
    }
    QAbstractItemView::updateGeometries();
    // As QListView does: the scroll bars shown or hidden at once, so that
    // the viewport has its size for what comes next.
    setViewportMargins(viewportMargins());
    // horizontalOffset reads the bar even when it is hidden, so a leftover range could keep the
    // rows shifted sideways with no bar to move them back.
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) horizontalScrollBar()->setRange(0, 0);
}

// Where both scroll bars come and go as needed, one may take the room the
// other needs, and each would show the other in turn: a bar is kept only
// when its contents outgrow the room the other leaves them.
void UniformRowsView::updateHorizontalScrollBar() {
    QScrollBar* bar = horizontalScrollBar();
    const QSize contents(rowSize_.width(), rowCount() * rowSize_.height());
    bar->setSingleStep(rowSize_.width());
    bar->setPageStep(viewport()->width());
    // The room with neither bar showing. The viewport's own size would depend on which bars are
    // there now, and the answer could flip at each update.
    const QSize room = contentsRect().marginsRemoved(viewportMargins()).size();
    const bool bothAsNeeded =
        verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    // In a room of 200 by 100 with a bar 15 wide, rows 120 high in all need the vertical bar,
    // leaving 185: a row width of 195 needs the horizontal bar, 180 does not.
    const bool verticalWanted = contents.height() > room.height();
    const bool horizontalWanted = contents.width() > room.width() - (verticalWanted ? verticalScrollBar()->width() : 0);
    if (bothAsNeeded && !horizontalWanted)
        bar->setRange(0, 0);
    else
        bar->setRange(0, contents.width() - viewport()->width());
}

void UniformRowsView::updateVerticalScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const int rows = rowCount();
    const int height = rowSize_.height();
    // Fifty rows of 20 in a viewport 110 high make a page of 5 and a maximum of 45, so the last
    // five rows show whole at the end. When everything fits, the maximum comes to -1, which
    // setRange raises to the minimum, 0.
    if (scrollsPerRow()) {
        // A page is the rows that fit whole; everything fits: one page more than there are rows.
        const int page = rows * height <= viewport()->height() ? rows + 1 : viewport()->height() / height;
        bar->setSingleStep(1);
        bar->setPageStep(page);
        bar->setRange(0, rows - page);
        return;
    }
    const QSize contents(rowSize_.width(), rows * height);
    bar->setSingleStep(height);
    bar->setPageStep(viewport()->height());
    const QSize room = contentsRect().marginsRemoved(viewportMargins()).size();
    const bool bothAsNeeded =
        verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    // The mirror of the horizontal case: contents 95 high fit a room of 100, but not the 85 left
    // by a horizontal bar 15 high.
    const bool horizontalWanted = contents.width() > room.width();
    const bool verticalWanted =
        contents.height() > room.height() - (horizontalWanted ? horizontalScrollBar()->height() : 0);
    if (bothAsNeeded && !verticalWanted)
        bar->setRange(0, 0);
    else
        bar->setRange(0, contents.height() - viewport()->height());
}

void UniformRowsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
#if QT_CONFIG(accessibility)
    // The event says that the focus is on this row, so it is sent only while the list itself has
    // the focus.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
#endif
    QAbstractItemView::currentChanged(current, previous);
}

void UniformRowsView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        // One event for each direction, with the first index standing for the rest: if rows 2 to 4
        // replace row 7, row 2 is reported added and row 7 removed. An empty selection gives an
        // invalid index and no event.
        const QModelIndex added = selected.indexes().value(0);
        if (added.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(added.row());
            QAccessible::updateAccessibility(&event);
        }
        const QModelIndex removed = deselected.indexes().value(0);
        if (removed.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(removed.row());
            QAccessible::updateAccessibility(&event);
        }
    }
#endif
    QAbstractItemView::selectionChanged(selected, deselected);
}

}  // namespace ui::qt
