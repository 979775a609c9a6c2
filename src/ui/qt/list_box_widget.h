#pragma once
#include <QAbstractListModel>
#include <QStringList>

#include "ui/controls.h"
#include "ui/qt/uniform_rows_view.h"

namespace ui::qt {

// The list box's lines as Qt's views read them: a copy of the model's lines,
// kept in step one change at a time so that a long list is never rebuilt for
// one added or removed line. Every row is as wide as the horizontal extent,
// which is how the view's horizontal scroll range follows it.
class ListLinesModel : public QAbstractListModel {
public:
    explicit ListLinesModel(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void resetLines(const sys::LineStore& lines);
    void insertLine(int index, std::u16string_view line);
    void removeLine(int index);
    void replaceLine(int index, std::u16string_view line);
    void setRowSize(int width, int height);

private:
    QStringList lines_;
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
