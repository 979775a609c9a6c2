#include "ui/qt/dropped_items.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "ui/qt/qt_text.h"

namespace ui::qt {

std::optional<std::u16string> firstDroppedPath(const QMimeData& data) {
    if (!data.hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty()) return std::nullopt;
    const QUrl& url = urls.front();
    const bool local = url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
    if (!local) return std::nullopt;
    // The name's own bytes, then decoded as the file system names them.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return toU16(QFile::decodeName(bytes));
}

}  // namespace ui::qt
