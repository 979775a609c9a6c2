#pragma once

// Virtual-key codes, as Windows numbers them; every front-end reports keys so.
namespace ui::vk {

inline constexpr int kBackspace = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kAlt = 0x12;
inline constexpr int kEscape = 0x1B;
inline constexpr int kSpace = 0x20;
inline constexpr int kPageUp = 0x21;
inline constexpr int kPageDown = 0x22;
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kInsert = 0x2D;
inline constexpr int kDelete = 0x2E;
// Letters are their upper-case ASCII codes, 'A' (0x41) to 'Z' (0x5A); digits '0' to '9'.
inline constexpr int kF1 = 0x70;
inline constexpr int kF5 = 0x74;
inline constexpr int kF24 = 0x87;

// F1 to F24 by number.
constexpr int functionKey(int number) { return kF1 + number - 1; }

}  // namespace ui::vk
