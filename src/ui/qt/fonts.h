#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/design_types.h"

namespace ui::qt {

// The designed face at its pixel height; where the face is missing (as
// "MS Sans Serif" and "Times New Roman" are on Linux) a face of the same
// family takes its place: Liberation, cut to the metrics of the Windows faces.
QFont designedFont(const Font& font);

// The platform's default interface face at a point size, without kerning:
// the surface on which the program measures list lines.
QFont canvasFont(int pointSize);

// Measures text on the canvas font as the list box's canvas does: the sum of
// the characters' advances, without kerning, rounded once at the end. Each
// character is measured once and remembered, so that measuring every line of
// a long list stays cheap.
class CanvasMeasurer {
public:
    int operator()(std::u16string_view text, int pointSize);

private:
    struct Canvas {
        explicit Canvas(int points);
        qreal advance(char32_t codePoint, std::u16string_view units);
        // The basic plane's advance in 64ths of a pixel, the unit in which
        // fonts give advances: whole numbers, which add up exactly and fast.
        std::int32_t sixtyFourths(char16_t unit);

        int pointSize;
        QFontMetricsF metrics;
        std::vector<qreal> basicPlane;                // by UTF-16 unit; negative: not measured yet
        std::vector<std::int32_t> basicSixtyFourths;  // the same in 64ths; negative: not measured yet
        // False once some advance was no whole number of 64ths: then the
        // advances are added as they are.
        bool inSixtyFourths = true;
        std::unordered_map<char32_t, qreal> otherPlanes;
    };
    int measureInSixtyFourths(std::u16string_view text);
    std::shared_ptr<Canvas> canvas_;
};

}  // namespace ui::qt
