#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/design_types.h"
#include "ui/text_measurer.h"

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
// a long list stays cheap; the characters a list file can hold are measured
// when a canvas size is first asked for, so that the lines read from one are
// known widths, which many threads may count at once.
class CanvasMeasurer final : public TextMeasurer {
public:
    int width(std::u16string_view text, int pointSize) override;
    KnownLineWidth knownWidths(int pointSize) override;

private:
    struct Canvas {
        explicit Canvas(int points);
        // The width from the advances measured so far; nothing when the
        // text holds a character not measured yet. Measures nothing.
        std::optional<int> knownWidth(std::u16string_view text) const;
        // The same once some advance was no whole number of 64ths.
        std::optional<int> knownWidthAsAdded(std::u16string_view text) const;
        // Measures the characters of the text not measured yet.
        void measureCharacters(std::u16string_view text);
        void measureUnit(char16_t unit);

        int pointSize;
        QFontMetricsF metrics;
        std::vector<qreal> basicPlane;  // by UTF-16 unit; negative: not measured yet
        // The basic plane's advances in 64ths of a pixel, the unit in which
        // fonts give advances: whole numbers, which add up exactly and fast.
        // Negative: not measured yet, and for every surrogate, which is
        // looked at again (a pair is one character beyond the basic plane).
        std::vector<std::int32_t> basicSixtyFourths;
        // False once some advance was no whole number of 64ths: then the
        // advances are added as they are.
        bool inSixtyFourths = true;
        std::unordered_map<char32_t, qreal> otherPlanes;
    };
    Canvas& canvasAt(int pointSize);
    std::shared_ptr<Canvas> canvas_;  // shared with the known widths handed out
};

}  // namespace ui::qt
