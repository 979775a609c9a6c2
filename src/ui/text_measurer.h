#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace ui {

// A line's width from what a measure knows already, or nothing when the line
// holds something it has not measured yet. It measures nothing itself, so
// many threads may ask it at once.
using KnownLineWidth = std::function<std::optional<int>(std::u16string_view line)>;

// Pixel widths of text on a list box's canvas.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The width of a text at a point size, measuring what it must: on the
    // window's thread only.
    virtual int width(std::u16string_view text, int pointSize) = 0;

    // What width gives at that point size, for the texts it can tell without
    // measuring. Called on the window's thread, which may get the measure
    // ready; the answer may be asked from many threads at once, as long as
    // no width call runs meanwhile. Empty by default: every text is measured
    // with width.
    virtual KnownLineWidth knownWidths(int /*pointSize*/) { return {}; }
};

using TextWidthFunction = std::function<int(std::u16string_view text, int pointSize)>;

// A measure that is a function of the text and the size alone, safe to call
// from any thread: every width is known.
std::unique_ptr<TextMeasurer> measureByFunction(TextWidthFunction width);

// A measure that must run on the window's thread (a device context's, say):
// no width is known beforehand.
std::unique_ptr<TextMeasurer> measureOnWindowThread(TextWidthFunction width);

}  // namespace ui
