#include "ui/qt/typed_names_selection.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <algorithm>

namespace ui::qt {
namespace {

// The names in the field as the dialog reads them: each between a pair of
// double quotes when there is a quote at all, else the whole text.
QStringList typedNames(const QString& text) {
    if (!text.contains(u'"')) return text.isEmpty() ? QStringList{} : QStringList{text};
    const QStringList pieces = text.split(u'"');
    QStringList names;
    for (qsizetype i = 1; i < pieces.size(); i += 2)
        if (!pieces[i].isEmpty()) names.append(pieces[i]);
    return names;
}

QList<int> rowsOf(const QModelIndexList& indexes) {
    QList<int> rows;
    for (const QModelIndex& index : indexes) rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The view's rows of the typed names, in the order typed; empty when one of
// them has none.
QModelIndexList rowsOfTypedNames(const QFileDialog& dialog, const QAbstractProxyModel& filter,
                                 const QFileSystemModel& files, const QString& text) {
    QModelIndexList rows;
    const QDir folder = dialog.directory();
    for (const QString& name : typedNames(text)) {
        const QString path = QFileInfo(name).isAbsolute() ? name : folder.absoluteFilePath(name);
        const QModelIndex row = filter.mapFromSource(files.index(path));
        if (!row.isValid()) return {};
        rows.append(row);
    }
    return rows;
}

void selectTypedNames(QFileDialog& dialog, QLineEdit& field, QListView& view) {
    const auto* filter = qobject_cast<const QAbstractProxyModel*>(view.model());
    const auto* files = filter ? qobject_cast<const QFileSystemModel*>(filter->sourceModel()) : nullptr;
    QItemSelectionModel* selection = view.selectionModel();
    if (!files || !selection) return;
    const QString text = field.text();
    // Network paths: the dialog clears its selection for them itself.
    if (text.startsWith(QStringLiteral("//")) || text.startsWith(u'\\')) return;
    const QModelIndexList wanted = rowsOfTypedNames(dialog, *filter, *files, text);
    // Putting the selection right makes the dialog write the names back into
    // the field when it has no focus, and so come back here: once it is
    // right, nothing more changes.
    if (rowsOf(selection->selectedRows()) == rowsOf(wanted)) return;
    QItemSelection rows;
    for (const QModelIndex& row : wanted) rows.select(row, row);
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

void keepTypedNamesSelected(QFileDialog& dialog) {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!field || !view) return;  // the desktop's own dialog: nothing of Qt's to put right
    // After the dialog's own handling of the edit, which Qt connected first.
    QObject::connect(field, &QLineEdit::textChanged, &dialog, [dialog = QPointer<QFileDialog>(&dialog), field, view] {
        if (dialog) selectTypedNames(*dialog, *field, *view);
    });
}

}  // namespace ui::qt
