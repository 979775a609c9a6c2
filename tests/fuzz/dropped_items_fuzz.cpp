// The items of a drop, read from the "text/uri-list" a file manager sends:
// any bytes read without fault, a path only when the list's first item is a
// local file; and a drop of one local file gives back that file's own name,
// or, for a name that is not UTF-8, one the program refuses.
//
// The input's first byte picks the case: the rest is either the uri-list
// itself, or a file name that becomes a drop of one local file.
#include <QByteArray>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "fuzz_check.h"
#include "ui/qt/dropped_items.h"
#include "sys/unicode.h"

namespace {

void readAnyList(std::string_view bytes) {
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const std::optional<std::u16string> path = ui::qt::firstDroppedPath(data);
    if (path) FUZZ_CHECK(data.hasUrls() && data.urls().front().isLocalFile());
}

// As a file manager sends it: the name's own bytes, percent-encoded.
void dropOneFile(std::string_view name) {
    // A Linux name: any bytes but NUL and '/', under a folder of its own.
    if (name.empty() || name.find('\0') != std::string_view::npos || name.find('/') != std::string_view::npos) return;
    if (name == "." || name == "..") return;
    const std::string path = "/tmp/" + std::string(name);
    const QByteArray uri =
        "file://" + QByteArray(path.data(), static_cast<qsizetype>(path.size())).toPercentEncoding("/");
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uri + "\r\n");
    const std::optional<std::u16string> item = ui::qt::firstDroppedPath(data);
    FUZZ_CHECK(item.has_value());
    // A UTF-8 name arrives as it is; any other keeps U+FFFD where its bad
    // bytes were, so the program sees that it cannot hold it.
    if (const std::optional<std::u16string> exact = sys::strictUtf8ToUtf16(path))
        FUZZ_CHECK(*item == *exact);
    else
        FUZZ_CHECK(item->find(u'\xFFFD') != std::u16string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest = fuzz::asChars(data + 1, size - 1);
    if (data[0] % 2 == 0)
        readAnyList(rest);
    else
        dropOneFile(rest);
    return 0;
}
