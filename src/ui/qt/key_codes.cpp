/*
 * Turns Qt key events into the virtual-key codes the program uses, in two steps. The key Qt names
 * is looked up first; if that gives 0 and the platform reports XKB keycodes, the key's physical
 * place decides instead. The event overload only gathers the key, scan code and platform for the
 * other one, and no state is kept.
 */
#include "ui/qt/key_codes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <array>
#include <utility>

#include "ui/keys.h"

namespace ui::qt {

int virtualKeyForQtKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // Qt numbers them as ASCII upper case
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
    // Relies on Qt numbering F1 to F24 consecutively: Key_F5 gives 1 + 4, so functionKey(5).
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::functionKey(1 + qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return vk::kReturn;
        case Qt::Key_Space: return vk::kSpace;
        case Qt::Key_Delete: return vk::kDelete;
        case Qt::Key_Backspace: return vk::kBackspace;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab; both give the Tab code, so Shift has to be read from
        // the event's modifiers.
        case Qt::Key_Backtab: return vk::kTab;
        case Qt::Key_Escape: return vk::kEscape;
        case Qt::Key_PageUp: return vk::kPageUp;
        case Qt::Key_PageDown: return vk::kPageDown;
        case Qt::Key_End: return vk::kEnd;
        case Qt::Key_Home: return vk::kHome;
        case Qt::Key_Left: return vk::kLeft;
        case Qt::Key_Up: return vk::kUp;
        case Qt::Key_Right: return vk::kRight;
        case Qt::Key_Down: return vk::kDown;
        case Qt::Key_Insert: return vk::kInsert;
        case Qt::Key_Shift: return vk::kShift;
        case Qt::Key_Control: return vk::kControl;
        case Qt::Key_Alt: return vk::kAlt;
        default: return 0;
    }
}

int virtualKeyForXkbKeycode(std::uint32_t keycode) {
    // evdev codes of the letter and digit keys, in the order of the US rows.
    static constexpr std::array<std::pair<std::uint32_t, char>, 36> kKeys{{
        {2, '1'},  {3, '2'},  {4, '3'},  {5, '4'},  {6, '5'},  {7, '6'},  {8, '7'},  {9, '8'},  {10, '9'},
        {11, '0'}, {16, 'Q'}, {17, 'W'}, {18, 'E'}, {19, 'R'}, {20, 'T'}, {21, 'Y'}, {22, 'U'}, {23, 'I'},
        {24, 'O'}, {25, 'P'}, {30, 'A'}, {31, 'S'}, {32, 'D'}, {33, 'F'}, {34, 'G'}, {35, 'H'}, {36, 'J'},
        {37, 'K'}, {38, 'L'}, {44, 'Z'}, {45, 'X'}, {46, 'C'}, {47, 'V'}, {48, 'B'}, {49, 'N'}, {50, 'M'},
    }};
    constexpr std::uint32_t kXkbOffset = 8;
    // The keycode is unsigned, so subtracting 8 from a smaller one would wrap round to a huge
    // number. Keycode 24 becomes 16 and gives 'Q'.
    if (keycode < kXkbOffset) return 0;
    for (const auto& [evdev, key] : kKeys)
        if (evdev == keycode - kXkbOffset) return key;
    return 0;
}

int virtualKeyFor(int qtKey, std::uint32_t nativeScanCode, bool xkbKeycodes) {
    const int byKey = virtualKeyForQtKey(qtKey);
    if (byKey != 0 || !xkbKeycodes) return byKey;
    // A letter of another script (a Cyrillic layout): name the key by its place.
    return virtualKeyForXkbKeycode(nativeScanCode);
}

int virtualKeyFor(const QKeyEvent& event) {
    const QString platform = QGuiApplication::platformName();
    // Elsewhere native scan codes follow other numberings, and the evdev table would name wrong
    // keys.
    const bool xkb = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
    return virtualKeyFor(event.key(), event.nativeScanCode(), xkb);
}

}  // namespace ui::qt
