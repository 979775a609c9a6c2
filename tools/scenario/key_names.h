#pragma once
#include <optional>
#include <string_view>

// Key names of the "key" command: Enter, Space, Delete, Backspace, Tab,
// Escape, F1..F12, a letter or a digit, with optional Ctrl+, Shift+ and Alt+
// prefixes in any order.
namespace scenario {

struct KeyStroke {
    int virtualKey = 0;
    // The character a focused edit receives when the key goes on to it: a
    // letter in its case, nothing under Ctrl or Alt (those are commands of
    // the edit or the menu bar, not text).
    char16_t character = 0;
};

std::optional<KeyStroke> parseKeyName(std::string_view name);

}  // namespace scenario
