#include "storage/list_text.h"

#include "storage/list_file_format.h"
#include "sys/cp1251.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace storage {
namespace {

using Lines = std::vector<std::u16string>;

struct SplitCase {
    std::u16string text;
    Lines lines;
};

// The text with its breaks and NULs spelled out, for the test's name.
void PrintTo(const SplitCase& c, std::ostream* out) {
    if (c.text.empty()) *out << "(empty)";
    for (const char16_t ch : c.text) {
        if (ch == u'\r')
            *out << "\\r";
        else if (ch == u'\n')
            *out << "\\n";
        else if (ch == u'\0')
            *out << "\\0";
        else if (ch < 0x80)
            *out << static_cast<char>(ch);
        else
            *out << "\\u" << std::hex << static_cast<unsigned>(ch) << std::dec;
    }
}

class SplitListTextTable : public ::testing::TestWithParam<SplitCase> {};

// The login decodes the file's bytes line by line; it must find what the
// whole text gives.
TEST_P(SplitListTextTable, FindsTheLines) {
    EXPECT_EQ(splitListText(GetParam().text), GetParam().lines);
    EXPECT_EQ(decodeListLines(sys::cp1251::encode(GetParam().text)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitListTextTable,
    ::testing::Values(SplitCase{u"", {}}, SplitCase{u"a", {u"a"}}, SplitCase{u"a\r\n", {u"a"}},
                      SplitCase{u"a\r\nb\r\n", {u"a", u"b"}}, SplitCase{u"a\rb\nc", {u"a", u"b", u"c"}},
                      SplitCase{u"a\n\rb", {u"a", u"", u"b"}},  // LF then CR is two breaks
                      SplitCase{u"a\r", {u"a"}}, SplitCase{u"a\n", {u"a"}}, SplitCase{u"\r\n", {u""}},
                      SplitCase{u"\r\n\r\n", {u"", u""}}, SplitCase{u"a\r\n\r\nb", {u"a", u"", u"b"}},
                      SplitCase{u"a\r\r\n", {u"a", u""}}, SplitCase{u"  ПАПКА  \r\n", {u"  ПАПКА  "}},
                      SplitCase{std::u16string(u"a\r\nb\0c\r\nd", 9), {u"a", u"b"}},
                      SplitCase{std::u16string(u"\0a\r\n", 4), {}}, SplitCase{std::u16string(u"a\r\n\0", 4), {u"a"}}));

// A long text is decoded in pieces side by side: whatever break falls at a
// cut, the lines are those of the whole text.
TEST(DecodeListLines, ALongTextGivesTheLinesOfTheWholeText) {
    const char* const breaks[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r", "\n\n"};
    std::string text;
    for (std::size_t i = 0; text.size() < (std::size_t{6} << 20); ++i)
        text += "/home/\xC8\xE2\xE0\xED/" + std::string(i % 97, 'x') + breaks[i % std::size(breaks)];
    text += "last line without a break";
    EXPECT_EQ(decodeListLines(text), splitListText(sys::cp1251::decode(text)));
}

}  // namespace
}  // namespace storage
