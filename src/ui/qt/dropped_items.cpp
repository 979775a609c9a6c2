#include "ui/qt/dropped_items.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "ui/qt/qt_text.h"

namespace ui::qt {

std::vector<std::u16string> droppedItems(const QMimeData& data) {
    std::vector<std::u16string> items;
    if (!data.hasUrls()) return items;
    for (const QUrl& url : data.urls()) {
        const bool local = url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
        if (!local) return {};
        // The name's own bytes, then decoded as the file system names them.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        items.push_back(toU16(QFile::decodeName(bytes)));
    }
    return items;
}

}  // namespace ui::qt
