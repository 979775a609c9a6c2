#pragma once
#include <cstdint>
#include <string>

// Design values of the window model: what a front-end needs to build a control
// exactly as designed. Pixels at 96 dots per inch.
namespace ui {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

enum Anchor : unsigned {
    kAnchorLeft = 1,
    kAnchorTop = 2,
    kAnchorRight = 4,
    kAnchorBottom = 8,
};
using Anchors = unsigned;

// Red, green and blue components.
struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// The colour value of a Windows form designer: 0x00BBGGRR.
constexpr Colour colourFromValue(std::uint32_t value) {
    return Colour{static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
                  static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

inline constexpr Colour kAqua = colourFromValue(0xFFFF00);
inline constexpr Colour kNavy = colourFromValue(0x800000);
inline constexpr Colour kBlack = colourFromValue(0x000000);
inline constexpr Colour kWhite = colourFromValue(0xFFFFFF);

enum class FontFamily { SansSerif, Serif };

struct Font {
    std::u16string face;  // the designed face; a front-end substitutes where it is missing
    FontFamily family = FontFamily::SansSerif;
    int heightPixels = 11;  // character height
    bool systemTextColour = true;
    Colour colour{};  // used when systemTextColour is false
};

enum class Bevel { None, Lowered, Raised, Space };

enum class MouseButton { Left, Right, Middle };

enum class Cursor { Default, Hourglass };

enum class IconId { MainWindow, HelpWindow };

}  // namespace ui
