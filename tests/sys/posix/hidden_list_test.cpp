/*
 * Tests the editing of a list of hidden names, one name to a line, in which a name is added or
 * removed while the other lines keep their exact bytes. The editor answers nothing when the text
 * may stay as it is. A second reader is built once from a text and then asked about many names,
 * and it must agree with the editor on whether an edit is needed. A last check covers which names
 * can stand on a line at all.
 */
#include "sys/posix/hidden_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sys::posix::editHiddenList;
using sys::posix::HiddenNames;

struct EditCase {
    const char* name;
    std::string text;
    bool listed;
    // An empty string is a real result, namely that the last name was removed, so "no change"
    // needs the separate empty optional.
    std::optional<std::string> expected;  // nothing: the text stays as it is
};

TEST(HiddenList, EditsOneNameAndKeepsEveryOtherLine) {
    const EditCase cases[] = {
        {"absent list, hidden", "", true, "Папка\n"},
        {"absent list, shown", "", false, std::nullopt},
        {"other names: appended at the end", "b\na\n", true, "b\na\nПапка\n"},
        {"other names, shown: nothing to do", "b\na\n", false, std::nullopt},
        {"already listed", "a\nПапка\nb\n", true, std::nullopt},
        {"listed twice, shown: both go", "Папка\na\nПапка\n", false, "a\n"},
        {"removed from the middle", "a\nПапка\nb\n", false, "a\nb\n"},
        {"the last name removed: empty", "Папка\n", false, ""},
        {"no final newline, appended", "a\nb", true, "a\nb\nПапка\n"},
        {"no final newline, already listed", "a\nПапка", true, std::nullopt},
        {"no final newline, removed", "a\nПапка", false, "a\n"},
        {"CRLF lines kept as they are", "a\r\nb\r\n", true, "a\r\nb\r\nПапка\n"},
        {"the name's CRLF line put right", "a\r\nПапка\r\nb\r\n", true, "a\r\nПапка\nb\r\n"},
        {"the name's CRLF line removed", "a\r\nПапка\r\nb\r\n", false, "a\r\nb\r\n"},
        {"blank lines and spaces kept", "\n a\n\nПапка \n", true, "\n a\n\nПапка \nПапка\n"},
        {"a longer name is another name", "Папка2\nПапк\n", false, std::nullopt},
    };
    for (const EditCase& c : cases) EXPECT_EQ(editHiddenList(c.text, "Папка", c.listed), c.expected) << c.name;
}

TEST(HiddenList, NamesAskedAtOnceAnswerAsTheEditorWould) {
    std::string many;
    // Every third item ends in CRLF, so "item 3" and "item 99" are listed but still need an edit,
    // while "item 50" is in step when listed. "item 100" is absent, although "item 10" is a prefix
    // of it.
    for (int i = 99; i >= 0; --i) many += "item " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
    const std::string texts[] = {"", "Папка\n", "a\r\nПапка\r\n", "a\nb", "Папка2\n", "\n\n", many};
    for (const std::string& text : texts) {
        const HiddenNames names(text);
        for (const char* name : {"Папка", "a", "b", "item 0", "item 3", "item 50", "item 99", "item 100"})
            for (bool listed : {true, false})
                EXPECT_EQ(names.inStep(name, listed), !editHiddenList(text, name, listed).has_value())
                    << "text " << testing::PrintToString(text) << ", " << name << (listed ? " listed" : " not listed");
    }
}

TEST(HiddenList, OnlyNamesThatFitOnALineOfTheirOwn) {
    EXPECT_TRUE(sys::posix::fitsHiddenList("Папка с файлами"));
    EXPECT_TRUE(sys::posix::fitsHiddenList(".config"));
    for (const char* name : {"", ".", "..", "two\nlines", "ends\r", "a/b"})
        EXPECT_FALSE(sys::posix::fitsHiddenList(name)) << name;
}

}  // namespace
