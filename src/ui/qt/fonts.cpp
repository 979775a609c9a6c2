#include "ui/qt/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>

#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

QStringList substitutesFor(FontFamily family) {
    if (family == FontFamily::Serif) return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

// The faces named that are installed, in their order, or all of them when
// none is. Qt looks a face it lacks up in fontconfig for substitutes (a sort
// of every font, for each face, style and script asked) before it tries the
// next face named, the one it ends with anyway.
QStringList installedOf(const QStringList& faces) {
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString& face : faces)
        if (installed.contains(face, Qt::CaseInsensitive)) found.append(face);
    return found.isEmpty() ? faces : found;
}

}  // namespace

QFont designedFont(const Font& font) {
    QFont result;
    QStringList families{toQString(font.face)};
    families += substitutesFor(font.family);
    result.setFamilies(installedOf(families));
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

CanvasMeasurer::Canvas::Canvas(int points)
    : pointSize(points), metrics(canvasFont(points)), basicPlane(0x10000, -1.0), basicSixtyFourths(0x10000, -1) {}

std::int32_t CanvasMeasurer::Canvas::sixtyFourths(char16_t unit) {
    std::int32_t& known = basicSixtyFourths[unit];
    if (known >= 0) return known;
    const qreal measured = advance(unit, std::u16string_view(&unit, 1)) * 64;
    if (measured < 0 || measured > 1 << 24 || measured != std::floor(measured)) {
        inSixtyFourths = false;
        return 0;
    }
    known = static_cast<std::int32_t>(measured);
    return known;
}

// The same sum as the advances added one by one: every partial sum of whole
// 64ths is exact in a double as in an integer, whatever the order.
int CanvasMeasurer::measureInSixtyFourths(std::u16string_view text) {
    Canvas& canvas = *canvas_;
    const std::int32_t* const known = canvas.basicSixtyFourths.data();
    std::int64_t basic = 0;
    qreal others = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool surrogate = (unit & 0xF800) == 0xD800;
        if (surrogate && QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
            others += canvas.advance(QChar::surrogateToUcs4(unit, text[i + 1]), std::u16string_view(&text[i], 2));
            ++i;
            continue;
        }
        const std::int32_t advance = known[unit];
        basic += advance >= 0 ? advance : canvas.sixtyFourths(unit);
    }
    return qRound(static_cast<qreal>(basic) / 64 + others);
}

qreal CanvasMeasurer::Canvas::advance(char32_t codePoint, std::u16string_view units) {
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

int CanvasMeasurer::operator()(std::u16string_view text, int pointSize) {
    if (!canvas_ || canvas_->pointSize != pointSize) canvas_ = std::make_shared<Canvas>(pointSize);
    if (canvas_->inSixtyFourths) {
        const int width = measureInSixtyFourths(text);
        if (canvas_->inSixtyFourths) return width;
    }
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
    return qRound(width);
}

}  // namespace ui::qt
