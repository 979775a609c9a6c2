#pragma once
#include <cstdint>

class QKeyEvent;

namespace ui::qt {

// The Windows virtual-key code of a Qt key (0 for a key the program never
// names). Letters are their upper-case ASCII codes, whatever the modifiers.
int virtualKeyForQtKey(int qtKey);

// The letter or digit key at an XKB keycode (evdev code + 8), as on a US
// layout: where a Cyrillic layout is active, the key labelled X still sends
// 'X', as it does on Windows. 0 when the keycode is no letter or digit key.
int virtualKeyForXkbKeycode(std::uint32_t keycode);

// The virtual-key code of a key-down. `xkbKeycodes`: the platform reports
// XKB keycodes as native scan codes (X11, Wayland).
int virtualKeyFor(int qtKey, std::uint32_t nativeScanCode, bool xkbKeycodes);
int virtualKeyFor(const QKeyEvent& event);

}  // namespace ui::qt
