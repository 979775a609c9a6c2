#include "ui/qt/hidden_items_filter.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <algorithm>

#include "sys/attributes.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {
namespace {

// Far more than any folder's list of names; a larger file is not read.
constexpr std::size_t kMaxHiddenListBytes = 1 << 20;

}  // namespace

HiddenItemsFilter::HiddenItemsFilter(sys::FileSystem& files, std::vector<QString> keptOut, QObject* parent)
    : QSortFilterProxyModel(parent), files_(files), keptOut_(std::move(keptOut)) {
    for (QString& path : keptOut_) path = QFileInfo(path).absoluteFilePath();
}

bool HiddenItemsFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!model) return true;
    return !hidden(model->filePath(model->index(sourceRow, 0, sourceParent)));
}

bool HiddenItemsFilter::hidden(const QString& path) const {
    const QFileInfo item(path);
    // The root and the drives the dialog shows above every folder.
    if (item.isRoot() || item.fileName().isEmpty()) return false;
    const QString absolute = item.absoluteFilePath();
    if (std::find(keptOut_.begin(), keptOut_.end(), absolute) != keptOut_.end()) return true;
    if (listedInFolder(item.absolutePath(), item.fileName())) return true;
    const sys::ItemStatus status = files_.status(toU16(absolute));
    return status.isPresent() && (status.word & sys::kAttributeHidden) != 0;
}

bool HiddenItemsFilter::listedInFolder(const QString& folder, const QString& name) const {
    auto known = lists_.find(folder);
    if (known == lists_.end()) {
        sys::posix::HiddenNames names;
        try {
            if (const auto text = files_.readFile(toU16(folder + QStringLiteral("/.hidden")), kMaxHiddenListBytes))
                names = sys::posix::HiddenNames(*text);
        } catch (const std::exception&) {
            // A list that cannot be read hides nothing, as on the desktop.
        }
        known = lists_.emplace(folder, std::move(names)).first;
    }
    // Listed: asking for the name to be listed would leave the list as it is.
    return known->second.inStep(name.toUtf8().toStdString(), true);
}

}  // namespace ui::qt
