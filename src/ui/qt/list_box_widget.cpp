/*
 * Shows a form's list box in a Qt view. The list box owns the lines and the selection, and the
 * model fetches a line's text from it only when the view asks. Changes in the list box arrive
 * through the refresh methods after it has made them, and the model then announces them to Qt.
 * User selections go the other way, through the form's runEvent. The flag applyingModel_ separates
 * the two directions, so that selection changes caused by a refresh are not taken for the user's.
 */
#include "ui/qt/list_box_widget.h"

#include <QFontMetrics>
#include <QScrollBar>

#include "ui/qt/colours.h"
#include "ui/qt/focus_mark.h"
#include "ui/qt/fonts.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {

// The count Qt has been told of, not the list box's own, which is already ahead while a change is
// being announced. Lines have no children, so a valid parent has no rows.
int ListLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

// If the last of three lines is removed, the list box has 2 while rows_ is still 3: asking for row
// 2 then yields an empty value instead of reading past the end.
QVariant ListLinesModel::data(const QModelIndex& index, int role) const {
    // While Qt is told of a change the list box has made already, a row may
    // be asked for that the list box no longer has.
    if (!index.isValid() || index.row() >= rows_ || index.row() >= listBox_.count()) return {};
    if (role == Qt::DisplayRole) return toQString(listBox_.line(index.row()));
    if (role == Qt::SizeHintRole) return QSize(rowWidth_, rowHeight_);
    return {};
}

void ListLinesModel::resetLines() {
    beginResetModel();
    rows_ = listBox_.count();
    endResetModel();
}

void ListLinesModel::insertLine(int index) {
    // Qt requires the old row count to hold until this call returns, so rows_ changes only between
    // the begin and end calls. For a fourth line, the list box already counts 4 while rowCount
    // still answers 3 here.
    beginInsertRows({}, index, index);
    ++rows_;
    endInsertRows();
}

void ListLinesModel::removeLine(int index) {
    beginRemoveRows({}, index, index);
    --rows_;
    endRemoveRows();
}

void ListLinesModel::replaceLine(int index) {
    // The parameter hides the inherited index method, hence the explicit this.
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

// Nothing is signalled to the view: whoever calls this gives the view the same size through its
// own setRowSize.
void ListLinesModel::setRowSize(int width, int height) {
    rowWidth_ = width;
    rowHeight_ = height;
}

ListBoxWidget::ListBoxWidget(ListBox& listBox, QWidget* parent)
    : UniformRowsView(parent), listBox_(listBox), lines_(new ListLinesModel(listBox, this)) {
    setObjectName(QString::fromStdString(listBox.name()));
    setFont(designedFont(listBox.font));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, toQColor(listBox.colour));
    if (!listBox.font.systemTextColour) colours.setColor(QPalette::Text, toQColor(listBox.font.colour));
    setPalette(colours);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(false);
    // Measured with the widget's font, so setFont has to come first.
    lines_->setRowSize(listBox.horizontalExtent(), QFontMetrics(font()).height());
    setRowSize({listBox.horizontalExtent(), QFontMetrics(font()).height()});
    setModel(lines_);
    lines_->resetLines();
    // Setting a model gives the view a new selection model, so this connection must follow
    // setModel.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { userChangedSelection(); });
    // Only a line is double-clicked: Qt reports none for the space below the last.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& line) {
        if (line.isValid()) listBox_.userDoubleClicked(line.row());
    });
    refreshSelection();
}

void ListBoxWidget::refreshLines(Property change, int index) {
    // Qt may move the selection itself as rows come and go. Under the flag that move does not
    // reach the list box, and refreshSelection afterwards restores the list box's own choice.
    applyingModel_ = true;
    switch (change) {
        case Property::LinesReset: lines_->resetLines(); break;
        case Property::LineInserted: lines_->insertLine(index); break;
        case Property::LineRemoved: lines_->removeLine(index); break;
        case Property::LineReplaced: lines_->replaceLine(index); break;
        default: break;
    }
    applyingModel_ = false;
    refreshSelection();
}

void ListBoxWidget::refreshSelection() {
    const int wanted = listBox_.selectedIndex();
    // With nothing to change, the view is not scrolled either. The current row counts only when a
    // line is wanted, because clearing the selection leaves the current index where it was.
    if (selectedRow() == wanted && (wanted < 0 || currentIndex().row() == wanted)) return;
    applyingModel_ = true;
    if (wanted < 0) {
        selectionModel()->clearSelection();
    } else {
        const QModelIndex row = lines_->index(wanted);
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        scrollTo(row);
    }
    applyingModel_ = false;
}

void ListBoxWidget::refreshHorizontalExtent() {
    lines_->setRowSize(listBox_.horizontalExtent(), QFontMetrics(font()).height());
    setRowSize({listBox_.horizontalExtent(), QFontMetrics(font()).height()});
}

QRect ListBoxWidget::focusMarkArea() const {
    const QModelIndex current = currentIndex();
    if (current.isValid()) return visualRect(current);
    const int lineHeight = QFontMetrics(font()).height();
    // Without a current line the mark takes the place of a first line, as wide as the larger of
    // view and extent: 350 for a view of 200 and an extent of 350.
    return QRect(0, 0, std::max(viewport()->width(), listBox_.horizontalExtent()), lineHeight);
}

void ListBoxWidget::paintEvent(QPaintEvent* event) {
    // The rows are painted first, so that the mark lies on top of them.
    UniformRowsView::paintEvent(event);
    if (!hasFocus()) return;
    const QModelIndex current = currentIndex();
    const bool onSelectedLine = current.isValid() && selectionModel()->isSelected(current);
    drawFocusMark(*viewport(), focusMarkArea(),
                  palette().color(onSelectedLine ? QPalette::HighlightedText : QPalette::Text));
}

// The mark comes and goes with the focus, which repaints only the current line.
void ListBoxWidget::focusInEvent(QFocusEvent* event) {
    UniformRowsView::focusInEvent(event);
    viewport()->update();
}

void ListBoxWidget::focusOutEvent(QFocusEvent* event) {
    UniformRowsView::focusOutEvent(event);
    viewport()->update();
}

QItemSelectionModel::SelectionFlags ListBoxWidget::selectionCommand(const QModelIndex& index, const QEvent*) const {
    // A click below the last line keeps the selection. On a line, modifiers make no difference, so
    // Ctrl+click cannot deselect it.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect;
}

int ListBoxWidget::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBoxWidget::userChangedSelection() {
    if (applyingModel_) return;
    const int row = selectedRow();
    // A row the list box already has selected is no news, and one at or past its count belongs to
    // a line it has already dropped. A cleared selection passes on as -1.
    if (row == listBox_.selectedIndex() || row >= listBox_.count()) return;
    listBox_.form().runEvent([&] { listBox_.userSelected(row); });
}

}  // namespace ui::qt
