#pragma once

// Virtual-key codes, as Windows numbers them; every front-end reports keys so.
namespace ui::vk {

inline constexpr int kReturn = 0x0D;
inline constexpr int kSpace = 0x20;
inline constexpr int kDelete = 0x2E;
inline constexpr int kF5 = 0x74;
// Letters are their upper-case ASCII codes, 'A' (0x41) to 'Z' (0x5A); digits '0' to '9'.

}  // namespace ui::vk
