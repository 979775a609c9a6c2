/*
 * Checks that scenario::parseKeyName turns a key's name, alone or behind modifiers, into a virtual
 * key and the character it types, and returns an empty result for a name it does not know.
 */
#include "scenario/key_names.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyNames, KeysAndTheCharactersTheyType) {
    struct Case {
        const char* name;
        int virtualKey;
        // 0 stands for no character: "X" types u'x' and "Shift+X" u'X', but "Ctrl+X" gives 0 for
        // the same virtual key.
        char16_t character;
    };
    const Case cases[] = {
        {"Enter", 0x0D, 0},       {"Space", 0x20, u' '},   {"Delete", 0x2E, 0},     {"F5", 0x74, 0},
        {"F1", 0x70, 0},          {"F12", 0x7B, 0},        {"X", 'X', u'x'},        {"x", 'X', u'x'},
        {"7", '7', u'7'},         {"Shift+X", 'X', u'X'},  {"Ctrl+X", 'X', 0},      {"Alt+F5", 0x74, 0},
        {"Ctrl+Shift+Z", 'Z', 0}, {"shift+alt+m", 'M', 0}, {"Ctrl+Space", 0x20, 0}, {"Shift+Delete", 0x2E, 0},
    };
    for (const Case& c : cases) {
        const auto key = scenario::parseKeyName(c.name);
        ASSERT_TRUE(key) << c.name;
        EXPECT_EQ(key->virtualKey, c.virtualKey) << c.name;
        EXPECT_EQ(key->character, c.character) << c.name;
    }
}

TEST(KeyNames, UnknownNames) {
    for (const char* name : {"", "Enterr", "F13", "F0", "Meta+X", "Ctrl+", "+", "XY", "é", "Ctrl+Foo"})
        EXPECT_FALSE(scenario::parseKeyName(name)) << name;
}

}  // namespace
