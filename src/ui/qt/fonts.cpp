#include "ui/qt/fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

QStringList substitutesFor(FontFamily family) {
    if (family == FontFamily::Serif) return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

}  // namespace

QFont designedFont(const Font& font) {
    QFont result;
    QStringList families{toQString(font.face)};
    families += substitutesFor(font.family);
    result.setFamilies(families);
    result.setStyleHint(font.family == FontFamily::Serif ? QFont::Serif : QFont::SansSerif);
    result.setPixelSize(font.heightPixels);
    return result;
}

QFont canvasFont(int pointSize) {
    QFont result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (pointSize > 0) result.setPointSize(pointSize);
    return result;
}

}  // namespace ui::qt

namespace ui::qt {

int CanvasMeasurer::operator()(const std::u16string& text, int pointSize) {
    if (!last_ || last_->pointSize != pointSize)
        last_ = std::make_shared<Metrics>(Metrics{pointSize, QFontMetrics(canvasFont(pointSize))});
    return last_->metrics.horizontalAdvance(toQString(text));
}

}  // namespace ui::qt
