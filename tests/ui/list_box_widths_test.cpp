// The list box's widest line, kept up to date edit by edit, against
// measuring every line afresh after each edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"
#include "ui/line_widths.h"
#include "ui/test_form.h"

namespace {

// Wide letters and narrow ones, and a few lines of widths out of the common
// run: one far beyond any screen, one of no width, one measured below zero.
int measure(std::u16string_view text, int pointSize) {
    if (text == u"huge") return 5'000'000;
    if (text == u"below") return -40;
    int width = 0;
    for (const char16_t c : text) width += c == u'ж' ? 3 * pointSize : pointSize;
    return width;
}

// What measuring every line gives: the widest, and 0 for none.
int measuredAfresh(const ui::ListBox& list) {
    int widest = 0;
    for (const std::u16string_view line : list.lines()) widest = std::max(widest, list.textWidth(line));
    return widest;
}

using Edit = std::function<void(ui::ListBox&)>;

struct Case {
    const char* name;
    std::vector<std::u16string> lines;
    std::vector<Edit> edits;
};

Edit append(std::u16string line) {
    return [line](ui::ListBox& list) { list.append(line); };
}
Edit remove(int index) {
    return [index](ui::ListBox& list) { list.remove(index); };
}
Edit replace(int index, std::u16string line) {
    return [index, line](ui::ListBox& list) { list.replace(index, line); };
}
Edit setLines(std::vector<std::u16string> lines) {
    return [lines](ui::ListBox& list) { list.setLines(lines); };
}
Edit clear() {
    return [](ui::ListBox& list) { list.clear(); };
}
Edit pointSize(int points) {
    return [points](ui::ListBox& list) { list.setCanvasFontSizePoints(points); };
}
Edit measureBy(int extra) {
    return [extra](ui::ListBox& list) {
        list.setMeasurer(ui::measureByFunction(
            [extra](std::u16string_view text, int points) { return measure(text, points) + extra; }));
    };
}

// A list long enough to be counted side by side, its widest line at the
// given index and another as wide at `twin` (none for -1).
std::vector<std::u16string> longList(int widest, int twin) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < 20'000; ++i) lines.push_back(std::u16string(static_cast<std::size_t>(1 + i % 50), u'a'));
    lines[static_cast<std::size_t>(widest)] = u"жжжжжжжжжжжжжжжжжжжж";
    if (twin >= 0) lines[static_cast<std::size_t>(twin)] = lines[static_cast<std::size_t>(widest)];
    return lines;
}

const std::vector<Case> kCases = {
    {"delete the widest, then the next widest",
     {u"aa", u"жжж", u"a", u"жж"},
     {remove(1), remove(2), remove(0), remove(0)}},
    {"delete one of two equally wide", {u"жж", u"aa", u"жж"}, {remove(0), remove(1), remove(0)}},
    {"delete a narrow line", {u"жжж", u"a", u"aa"}, {remove(1), remove(1)}},
    {"replace the widest with a narrower", {u"aa", u"жжжж", u"жж"}, {replace(1, u"a"), replace(2, u"a")}},
    {"replace a narrow with a wider", {u"aa", u"a"}, {replace(1, u"жжжжж"), replace(1, u"ж"), replace(0, u"жж")}},
    {"replace with the same", {u"жж", u"a"}, {replace(0, u"жж"), remove(0)}},
    {"append wider and narrower", {}, {append(u"a"), append(u"жжж"), append(u"aa"), remove(1), append(u"ж")}},
    {"all lines gone, then new ones", {u"жж", u"a"}, {remove(0), remove(0), append(u"aaa"), clear(), append(u"a")}},
    {"lines replaced whole", {u"жжжж"}, {setLines({u"a", u"aa"}), remove(1), setLines({}), append(u"ж")}},
    {"far beyond the table",
     {u"a", u"huge", u"жж"},
     {remove(1), append(u"huge"), append(u"huge"), remove(3), remove(2)}},
    {"no width and below zero", {u"", u"below"}, {append(u"a"), remove(2), remove(1), remove(0)}},
    {"the canvas size changes", {u"жж", u"aaaa"}, {pointSize(20), remove(0), pointSize(5), append(u"ж")}},
    {"the measure changes", {u"aa", u"ж"}, {measureBy(100), replace(0, u"a"), measureBy(0), remove(1)}},
    {"a long list: its widest deleted", longList(12'345, -1), {remove(12'345), remove(0), append(u"жж")}},
    {"a long list: one of two widest deleted", longList(4'096, 19'999), {remove(19'999), remove(4'096)}},
    {"a long list replaced whole",
     longList(0, -1),
     {setLines(longList(8'191, -1)), remove(8'191), pointSize(30), setLines(longList(19'999, 8'192)), remove(8'192)}},
};

void runCase(const Case& c, bool askAfterEveryEdit) {
    TestForm form;
    ui::ListBox& list = form.list;
    list.setCanvasFontSizePoints(10);
    list.setMeasurer(ui::measureByFunction(measure));
    list.setLines(c.lines);
    EXPECT_EQ(list.widestLineWidth(), measuredAfresh(list)) << c.name << ", at the start";
    for (std::size_t i = 0; i < c.edits.size(); ++i) {
        c.edits[i](list);
        if (askAfterEveryEdit || i + 1 == c.edits.size()) {
            EXPECT_EQ(list.widestLineWidth(), measuredAfresh(list)) << c.name << ", after edit " << i;
        }
    }
}

TEST(ListBoxWidths, TheWidestLineIsWhatMeasuringEveryLineGivesAfterEachEdit) {
    for (const Case& c : kCases) runCase(c, true);
}

// The edits are counted whether or not anyone asks in between.
TEST(ListBoxWidths, EditsMadeWithoutAskingAreCountedToo) {
    for (const Case& c : kCases) runCase(c, false);
}

TEST(ListBoxWidths, ALineOfAWidthNeverCountedIsRefused) {
    ui::LineWidthCounts counts;
    counts.add(30);
    counts.add(70'000);
    EXPECT_FALSE(counts.remove(31));
    EXPECT_FALSE(counts.remove(70'001));
    EXPECT_TRUE(counts.remove(70'000));
    EXPECT_FALSE(counts.remove(70'000));
    EXPECT_EQ(counts.widest(), 30);
}

}  // namespace
