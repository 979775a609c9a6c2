#include "ui/qt/window_icons.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPixmap>
#include <array>
#include <map>

namespace ui::qt {

namespace {

// The sizes a window's icon is drawn at, from a title bar's to a task
// switcher's (the Windows build's icon has these, 128 and 256). The X server
// is sent every size a window's icon has: at 256 pixels the one picture was
// a quarter of a megabyte, decoded, converted and copied before the window
// could show. Larger views take the desktop entry's icon (256 pixels, SVG).
constexpr std::array kWindowIconSizes{16, 24, 32, 48, 64};

QString baseNameOf(IconId id) {
    switch (id) {
        case IconId::MainWindow: return QStringLiteral("deduvuvu");
        case IconId::HelpWindow: return QStringLiteral("deduvuvu-help");
    }
    return {};
}

// The pictures are bitmaps of 32 bits a pixel, alpha included, which Qt
// reads as they are, with no decoder to load and run; each is read by Qt's
// own reader, named: a reader left to guess the format loads every
// image-format plugin installed to ask each first (three libraries and a
// JPEG decoder, before the window could show).
QIcon decodedIcon(IconId id) {
    QIcon icon;
    for (const int size : kWindowIconSizes) {
        QImageReader reader(QStringLiteral(":/icons/window/%1-%2.bmp").arg(baseNameOf(id)).arg(size), "bmp");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// Each icon decoded once for the application's life, and freed with it: the
// main window's icon is the application's too.
class DecodedIcons : public QObject {
public:
    explicit DecodedIcons(QObject* application) : QObject(application) {}
    ~DecodedIcons() override { current = nullptr; }
    static DecodedIcons* current;
    std::map<IconId, QIcon> icons;
};

DecodedIcons* DecodedIcons::current = nullptr;

}  // namespace

QIcon iconOf(IconId id) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return decodedIcon(id);
    if (!DecodedIcons::current) DecodedIcons::current = new DecodedIcons(application);
    auto [known, added] = DecodedIcons::current->icons.try_emplace(id);
    if (added) known->second = decodedIcon(id);
    return known->second;
}

}  // namespace ui::qt
