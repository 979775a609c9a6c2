#pragma once
#include <QSortFilterProxyModel>
#include <QString>
#include <map>
#include <vector>

#include "sys/file_system.h"
#include "sys/posix/hidden_list.h"

namespace ui::qt {

// Keeps out of Qt's own file dialogs what the desktop hides, as the desktop's
// file managers and choosers do: an item its folder's `.hidden` names, an
// item whose attribute word has HIDDEN (the volume's own word, or the one kept
// in its extended attribute), and the items the program keeps out of sight
// whatever they read (its data folder). Qt's dialog reads neither the list
// nor the word by itself. Sits between the dialog and its file system model.
class HiddenItemsFilter : public QSortFilterProxyModel {
public:
    HiddenItemsFilter(sys::FileSystem& files, std::vector<QString> keptOut, QObject* parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool hidden(const QString& path) const;
    bool listedInFolder(const QString& folder, const QString& name) const;

    sys::FileSystem& files_;
    std::vector<QString> keptOut_;
    // Each folder's list, read the first time one of its items is asked about.
    mutable std::map<QString, sys::posix::HiddenNames> lists_;
};

}  // namespace ui::qt
