/*
 * Parses a key name such as "ctrl+shift+a" into a virtual key and the character it types.
 * parseKeyName first has takeModifiers strip the prefixes, then treats a single character as a
 * letter or digit and looks up longer names in namedKey. Case does not matter, and an unknown name
 * gives an empty optional. The modifiers only affect the typed character, so "ctrl+a" has the same
 * virtual key as "a" but types nothing.
 */
#include "scenario/key_names.h"

#include <string>

#include "ui/keys.h"

namespace scenario {
namespace {

struct Modifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the result does not depend on the locale.
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Takes the modifier prefixes off the name.
Modifiers takeModifiers(std::string_view& name) {
    Modifiers modifiers;
    for (;;) {
        const std::size_t plus = name.find('+');
        // A plus at the very end is taken as the key, not as a separator: "ctrl++" leaves "+",
        // which parseKeyName then rejects.
        if (plus == std::string_view::npos || plus + 1 == name.size()) return modifiers;
        // An unknown prefix stays on the name, so "foo+a" fails in the later lookup.
        const std::string_view prefix = name.substr(0, plus);
        if (equalsIgnoringCase(prefix, "ctrl"))
            modifiers.ctrl = true;
        else if (equalsIgnoringCase(prefix, "shift"))
            modifiers.shift = true;
        else if (equalsIgnoringCase(prefix, "alt"))
            modifiers.alt = true;
        else
            return modifiers;
        name.remove_prefix(plus + 1);
    }
}

std::optional<int> namedKey(std::string_view name) {
    if (equalsIgnoringCase(name, "enter")) return ui::vk::kReturn;
    if (equalsIgnoringCase(name, "space")) return ui::vk::kSpace;
    if (equalsIgnoringCase(name, "delete")) return ui::vk::kDelete;
    if (equalsIgnoringCase(name, "backspace")) return ui::vk::kBackspace;
    if (equalsIgnoringCase(name, "tab")) return ui::vk::kTab;
    if (equalsIgnoringCase(name, "escape")) return ui::vk::kEscape;
    // Two or three characters cover F1 to F12. A lone "f" does not get here, as parseKeyName
    // treats it as a letter, and "F13" falls through to the empty result.
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number >= 1 && number <= 12) return ui::vk::functionKey(number);
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> parseKeyName(std::string_view name) {
    const Modifiers modifiers = takeModifiers(name);
    // Shift alone still types; ctrl or alt suppresses the character.
    const bool typesText = !modifiers.ctrl && !modifiers.alt;
    if (name.size() == 1) {
        char c = name[0];
        // Virtual keys for letters are the upper-case codes, so "a" gives key 'A' typing 'a', and
        // "shift+a" gives key 'A' typing 'A'.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') {
            const char16_t typed = modifiers.shift ? c : static_cast<char16_t>(c - 'A' + 'a');
            return KeyStroke{c, typesText ? typed : char16_t{0}};
        }
        // A shifted digit types nothing here, since the symbol it would give depends on the
        // keyboard layout.
        if (c >= '0' && c <= '9')
            return KeyStroke{c, typesText && !modifiers.shift ? static_cast<char16_t>(c) : char16_t{0}};
        return std::nullopt;
    }
    const std::optional<int> key = namedKey(name);
    if (!key) return std::nullopt;
    // Space types a space; the other named keys type nothing into a one-line edit.
    return KeyStroke{*key, *key == ui::vk::kSpace && typesText ? u' ' : char16_t{0}};
}

}  // namespace scenario
