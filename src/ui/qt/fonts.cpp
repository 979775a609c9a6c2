#include "ui/qt/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>

#include "sys/cp1251.h"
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

namespace {

bool isSurrogate(char16_t unit) { return (unit & 0xF800) == 0xD800; }

bool startsPair(std::u16string_view text, std::size_t i) {
    return QChar::isHighSurrogate(text[i]) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1]);
}

// Every character a byte of a list file stands for.
std::u16string listFileCharacters() {
    std::string bytes(256, '\0');
    for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<char>(b);
    return sys::cp1251::decode(bytes);
}

}  // namespace

CanvasMeasurer::Canvas::Canvas(int points)
    : pointSize(points), metrics(canvasFont(points)), basicPlane(0x10000, -1.0), basicSixtyFourths(0x10000, -1) {
    static const std::u16string kListFileCharacters = listFileCharacters();
    measureCharacters(kListFileCharacters);
}

void CanvasMeasurer::Canvas::measureUnit(char16_t unit) {
    if (basicPlane[unit] < 0) basicPlane[unit] = metrics.horizontalAdvance(QChar(unit));
    if (!inSixtyFourths || basicSixtyFourths[unit] >= 0) return;
    const qreal measured = basicPlane[unit] * 64;
    if (measured < 0 || measured > 1 << 24 || measured != std::floor(measured))
        inSixtyFourths = false;
    else if (!isSurrogate(unit))  // a surrogate's stays unknown there: it may start a pair
        basicSixtyFourths[unit] = static_cast<std::int32_t>(measured);
}

void CanvasMeasurer::Canvas::measureCharacters(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!startsPair(text, i)) {
            measureUnit(text[i]);
            continue;
        }
        const char32_t codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
        if (!otherPlanes.contains(codePoint))
            otherPlanes.emplace(codePoint, metrics.horizontalAdvance(QString::fromUtf16(&text[i], 2)));
        ++i;
    }
}

// In 64ths, the same sum as the advances added one by one: every partial sum
// of whole 64ths is exact in a double as in an integer, whatever the order.
std::optional<int> CanvasMeasurer::Canvas::knownWidth(std::u16string_view text) const {
    if (!inSixtyFourths) return knownWidthAsAdded(text);
    const std::int32_t* const sixtyFourths = basicSixtyFourths.data();
    std::int64_t basic = 0;
    qreal others = 0;  // the other planes' advances
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int32_t advance = sixtyFourths[text[i]];
        if (advance >= 0) {
            basic += advance;
            continue;
        }
        // A surrogate, or a unit not measured yet.
        const char16_t unit = text[i];
        if (startsPair(text, i)) {
            const auto found = otherPlanes.find(QChar::surrogateToUcs4(unit, text[i + 1]));
            if (found == otherPlanes.end()) return std::nullopt;
            others += found->second;
            ++i;
            continue;
        }
        if (!isSurrogate(unit) || basicPlane[unit] < 0) return std::nullopt;
        basic += static_cast<std::int64_t>(basicPlane[unit] * 64);
    }
    return qRound(static_cast<qreal>(basic) / 64 + others);
}

std::optional<int> CanvasMeasurer::Canvas::knownWidthAsAdded(std::u16string_view text) const {
    qreal width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (startsPair(text, i)) {
            const auto found = otherPlanes.find(QChar::surrogateToUcs4(text[i], text[i + 1]));
            if (found == otherPlanes.end()) return std::nullopt;
            width += found->second;
            ++i;
            continue;
        }
        const qreal advance = basicPlane[text[i]];
        if (advance < 0) return std::nullopt;
        width += advance;
    }
    return qRound(width);
}

CanvasMeasurer::Canvas& CanvasMeasurer::canvasAt(int pointSize) {
    if (!canvas_ || canvas_->pointSize != pointSize) canvas_ = std::make_shared<Canvas>(pointSize);
    return *canvas_;
}

int CanvasMeasurer::width(std::u16string_view text, int pointSize) {
    Canvas& canvas = canvasAt(pointSize);
    if (const std::optional<int> known = canvas.knownWidth(text)) return *known;
    canvas.measureCharacters(text);
    return canvas.knownWidth(text).value();
}

KnownLineWidth CanvasMeasurer::knownWidths(int pointSize) {
    canvasAt(pointSize);
    return [canvas = std::shared_ptr<const Canvas>(canvas_)](std::u16string_view line) {
        return canvas->knownWidth(line);
    };
}

}  // namespace ui::qt
