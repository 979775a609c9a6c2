#include "storage/list_text.h"

#include "storage/list_file_format.h"
#include "storage/recovery_record.h"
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

// The login decodes the file's bytes line by line, and the recovery record
// is read as a whole text; both must find what the whole text gives.
TEST_P(SplitListTextTable, FindsTheLines) {
    EXPECT_EQ(splitListText(GetParam().text), GetParam().lines);
    EXPECT_EQ(decodeListLines(sys::cp1251::encode(GetParam().text)), GetParam().lines);
    EXPECT_EQ(decodeRecoveryRecord(sys::cp1251::encode(GetParam().text)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitListTextTable,
    ::testing::Values(SplitCase{u"", {}}, SplitCase{u"a", {u"a"}}, SplitCase{u"a\r\n", {u"a"}},
                      SplitCase{u"a\r\nb\r\n", {u"a", u"b"}}, SplitCase{u"a\rb\nc", {u"a", u"b", u"c"}},
                      SplitCase{u"a\n\rb", {u"a", u"", u"b"}},  // LF then CR is two breaks
                      SplitCase{u"a\r", {u"a"}}, SplitCase{u"a\n", {u"a"}}, SplitCase{u"\r\n", {u""}},
                      SplitCase{u"\r\n\r\n", {u"", u""}}, SplitCase{u"a\r\n\r\nb", {u"a", u"", u"b"}},
                      SplitCase{u"a\r\r\n", {u"a", u""}}, SplitCase{u"  ПАПКА  \r\n", {u"  ПАПКА  "}},
                      // A NUL (a damaged file) is dropped wherever it stands, and costs no line.
                      SplitCase{std::u16string(u"a\r\nb\0c\r\nd", 9), {u"a", u"bc", u"d"}},
                      SplitCase{std::u16string(u"\0AB\r\n", 5), {u"AB"}},
                      SplitCase{std::u16string(u"a\r\n\0", 4), {u"a"}}, SplitCase{std::u16string(u"\0", 1), {}},
                      SplitCase{std::u16string(u"\0\0\0", 3), {}}, SplitCase{std::u16string(u"\0\r\n", 3), {u""}},
                      SplitCase{std::u16string(u"a\r\0\nb", 5), {u"a", u"b"}},  // still one break
                      SplitCase{std::u16string(u"a\0\r\0\0\n\0b\0", 9), {u"a", u"b"}}));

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

// NULs scattered through a long text that is decoded in pieces, some inside
// CR LF: the lines are those of the text without them.
TEST(DecodeListLines, ALongTextWithNulsGivesTheLinesOfTheTextWithoutThem) {
    std::string clean;
    for (std::size_t i = 0; clean.size() < (std::size_t{3} << 20); ++i)
        clean += "/home/\xC8\xE2\xE0\xED/" + std::string(i % 89, 'y') + "\r\n";
    std::string damaged;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        if (i % 4099 == 0 || (clean[i] == '\n' && i % 7 == 0)) damaged += '\0';
        damaged += clean[i];
    }
    ASSERT_NE(damaged.size(), clean.size());
    EXPECT_EQ(decodeListLines(damaged), splitListText(sys::cp1251::decode(clean)));
}

}  // namespace
}  // namespace storage
