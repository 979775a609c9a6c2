/*
 * Wraps a plain width function as a TextMeasurer; the two factories differ only in the flag that
 * decides whether knownWidths hands the function out for use on other threads.
 */
#include "ui/text_measurer.h"

#include <utility>

namespace ui {

namespace {

class FunctionMeasurer final : public TextMeasurer {
public:
    FunctionMeasurer(TextWidthFunction width, bool anyThread) : width_(std::move(width)), anyThread_(anyThread) {}

    int width(std::u16string_view text, int pointSize) override { return width_(text, pointSize); }

    KnownLineWidth knownWidths(int pointSize) override {
        if (!anyThread_) return {};
        // The lambda keeps a pointer to this measurer, which must outlive it. It has a width for
        // every line.
        return [this, pointSize](std::u16string_view line) -> std::optional<int> { return width_(line, pointSize); };
    }

private:
    TextWidthFunction width_;
    bool anyThread_;
};

}  // namespace

std::unique_ptr<TextMeasurer> measureByFunction(TextWidthFunction width) {
    return std::make_unique<FunctionMeasurer>(std::move(width), true);
}

std::unique_ptr<TextMeasurer> measureOnWindowThread(TextWidthFunction width) {
    return std::make_unique<FunctionMeasurer>(std::move(width), false);
}

}  // namespace ui
