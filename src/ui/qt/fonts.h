#pragma once
#include <QFont>

#include "ui/design_types.h"

namespace ui::qt {

// The designed face at its pixel height; where the face is missing (as
// "MS Sans Serif" and "Times New Roman" are on Linux) a metric-alike of the
// same family takes its place.
QFont designedFont(const Font& font);

// The platform's default interface face at a point size: the surface on
// which the program measures list lines.
QFont canvasFont(int pointSize);

}  // namespace ui::qt

#include <QFontMetrics>
#include <memory>
#include <string>

namespace ui::qt {

// Measures text on the canvas font, keeping the metrics of the last size used.
class CanvasMeasurer {
public:
    int operator()(const std::u16string& text, int pointSize);

private:
    struct Metrics {
        int pointSize;
        QFontMetrics metrics;
    };
    std::shared_ptr<Metrics> last_;
};

}  // namespace ui::qt
