#include "ui/line_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "sys/unicode.h"

namespace {

// A line that holds `width` code units, as a fixed-pitch font would.
ui::FittingPrefix unitsPerLine(std::size_t width) {
    return [width](std::u16string_view text) { return std::min(text.size(), width); };
}

struct WrapCase {
    const char* name;
    std::u16string text;
    std::size_t width;
    std::u16string expected;

    friend void PrintTo(const WrapCase& value, std::ostream* out) { *out << value.name; }
};

class WrapLines : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapLines, BreaksOnlyWhatDoesNotFit) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(sys::utf16ToUtf8(ui::wrapLines(c.text, unitsPerLine(c.width))), sys::utf16ToUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapLines,
    ::testing::Values(
        WrapCase{"a line that fits stays whole", u"Не удалось открыть файл", 40, u"Не удалось открыть файл"},
        WrapCase{"words break at their spaces", u"Не удалось открыть файл", 12, u"Не удалось\nоткрыть файл"},
        WrapCase{"a space just past the width ends the line", u"abcd efgh", 4, u"abcd\nefgh"},
        WrapCase{"a path breaks after its separators", u"C:\\Users\\Пётр\\Документы\\письмо.txt", 16,
                 u"C:\\Users\\Пётр\\\nДокументы\\\nписьмо.txt"},
        WrapCase{"forward slashes too", u"/home/пётр/документы/письмо.txt", 12, u"/home/пётр/\nдокументы/\nписьмо.txt"},
        WrapCase{"a name with nowhere to break breaks where full", u"abcdefghij", 4, u"abcd\nefgh\nij"},
        WrapCase{"the text's own line breaks stay", u"первая\nвторая строка", 8, u"первая\nвторая\nстрока"},
        WrapCase{"a surrogate pair is never split", u"ab\U0001F600cd", 3, u"ab\n\U0001F600c\nd"},
        WrapCase{"no width still keeps a character a line", u"abc", 0, u"a\nb\nc"},
        WrapCase{"an empty text stays empty", u"", 5, u""}));

// A long path in a report: every character is still there, in order, and no
// line is wider than asked.
TEST(WrapLinesOfAPath, LosesNothingAndKeepsEveryLineWithinTheWidth) {
    std::u16string path = u"C:\\";
    for (int i = 0; i < 40; ++i) path += u"папка-номер-" + sys::utf8ToUtf16(std::to_string(i)) + u"\\";
    path += u"файл-с-очень-длинным-именем-без-единого-пробела.txt";
    const std::u16string report = u"Не удалось скрыть \"" + path + u"\": доступ запрещён.";
    const std::u16string wrapped = ui::wrapLines(report, unitsPerLine(30));

    std::u16string joined;
    std::size_t longest = 0;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i <= wrapped.size(); ++i) {
        if (i < wrapped.size() && wrapped[i] != u'\n') continue;
        longest = std::max(longest, i - lineStart);
        lineStart = i + 1;
    }
    for (char16_t unit : wrapped)
        if (unit != u'\n') joined.push_back(unit);
    std::u16string withoutSpaces = report;
    std::erase(withoutSpaces, u' ');
    std::erase(joined, u' ');
    EXPECT_EQ(joined, withoutSpaces);
    EXPECT_LE(longest, 30u);
}

}  // namespace
