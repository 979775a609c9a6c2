#pragma once
#include <QAbstractListModel>

#include "ui/controls.h"
#include "ui/qt/uniform_rows_view.h"

namespace ui::qt {

// The list box's lines as Qt's views read them, straight from the list
// box: a row's text is made when a view asks for it, which it does for the
// rows it shows. The rows Qt knows of follow the list box one change at a
// time, so that a long list is never rebuilt for one added or removed line.
// Every row is as wide as the horizontal extent, which is how the view's
// horizontal scroll range follows it.
class ListLinesModel : public QAbstractListModel {
public:
    ListLinesModel(const ListBox& listBox, QObject* parent) : QAbstractListModel(parent), listBox_(listBox) {}

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void resetLines();
    void insertLine(int index);
    void removeLine(int index);
    void replaceLine(int index);
    void setRowSize(int width, int height);

private:
    const ListBox& listBox_;
    int rows_ = 0;  // the rows Qt was told of
    int rowWidth_ = 0;
    int rowHeight_ = 0;
};

// A single-selection list box that mirrors its model and reports the lines
// the user picks and double-clicks. Its rows are one line high and as wide
// as the horizontal extent, so that a change to one line costs the same
// however long the list.
class ListBoxWidget : public UniformRowsView {
public:
    ListBoxWidget(ListBox& listBox, QWidget* parent);

    ListBox& listBox() const { return listBox_; }
    void refreshLines(Property change, int index);
    void refreshSelection();
    void refreshHorizontalExtent();

protected:
    // With the keyboard's focus the list marks where it is, as a Windows
    // list box does: around the current line, or where the first line would
    // be when it has none (focus_mark.h).
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A click below the last line, or with Ctrl, never clears the selection.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

private:
    void userChangedSelection();
    QRect focusMarkArea() const;
    int selectedRow() const;

    ListBox& listBox_;
    ListLinesModel* lines_;
    bool applyingModel_ = false;
};

}  // namespace ui::qt
