#pragma once
#include <QFont>
#include <QFontMetricsF>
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
    int operator()(const std::u16string& text, int pointSize);

private:
    struct Canvas {
        explicit Canvas(int points);
        qreal advance(char32_t codePoint, std::u16string_view units);

        int pointSize;
        QFontMetricsF metrics;
        std::vector<qreal> basicPlane;  // by UTF-16 unit; negative: not measured yet
        std::unordered_map<char32_t, qreal> otherPlanes;
    };
    std::shared_ptr<Canvas> canvas_;
};

}  // namespace ui::qt
