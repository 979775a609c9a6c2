/*
 * Builds the fonts for designed controls and for the measuring canvas, and adds up text widths on
 * the latter. The measurer splits text into code points, asks its Canvas for each advance and
 * keeps that Canvas while the point size stays the same.
 */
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
    // Order matters: Qt tries the designed face first, then the substitutes.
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
    result.setKerning(false);  // a canvas measures text without kerning
    return result;
}

}  // namespace ui::qt

namespace ui::qt {

// One slot for each char16_t value, so any unit is a valid index.
CanvasMeasurer::Canvas::Canvas(int points)
    : pointSize(points), metrics(canvasFont(points)), basicPlane(0x10000, -1.0) {}

qreal CanvasMeasurer::Canvas::advance(char32_t codePoint, std::u16string_view units) {
    // A single unit may also be an unpaired surrogate; it has its slot in the table like any
    // other.
    if (units.size() == 1) {
        qreal& known = basicPlane[units.front()];
        if (known < 0) known = metrics.horizontalAdvance(QChar(units.front()));
        return known;
    }
    auto found = otherPlanes.find(codePoint);
    if (found != otherPlanes.end()) return found->second;
    const qreal measured = metrics.horizontalAdvance(QString::fromUtf16(units.data(), qsizetype(units.size())));
    otherPlanes.emplace(codePoint, measured);
    return measured;
}

int CanvasMeasurer::operator()(const std::u16string& text, int pointSize) {
    // Another point size discards all remembered advances, as they hold for one size only.
    if (!canvas_ || canvas_->pointSize != pointSize) canvas_ = std::make_shared<Canvas>(pointSize);
    qreal width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool pair = QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1]);
        if (!pair) {
            width += canvas_->advance(unit, std::u16string_view(&text[i], 1));
            continue;
        }
        width += canvas_->advance(QChar::surrogateToUcs4(unit, text[i + 1]), std::u16string_view(&text[i], 2));
        ++i;
    }
    // Three advances of 5.4 sum to 16.2 and give 16; rounding each first would give 15.
    return qRound(width);
}

}  // namespace ui::qt
