// Counting a long list's widths side by side gives the counts that measuring
// every line one after another gives, whatever its lines hold.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "sys/cp1251.h"
#include "ui/line_widths.h"

namespace {

bool isHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Each character's made-up advance: some wide, two far wider than any table
// (one a list file can hold, one it cannot), one below zero, so that lines of
// every kind of width come out.
int advanceOf(char32_t character) {
    if (character == U'¤' || character == U'█') return 40'000;
    if (character == U'−') return -70;
    return 1 + static_cast<int>(character % 13);
}

// As the canvas measures: a character's advance is learned the first time a
// width call meets it, and only the characters a list file can hold are
// known beforehand. The widths it tells are only those of what it has
// learned, and its width calls must all come from the thread that made it.
class LearningMeasure {
public:
    LearningMeasure() {
        for (const char16_t unit : sys::cp1251::decode(allBytes())) learned_[unit] = advanceOf(unit);
    }

    int width(std::u16string_view line) {
        if (std::this_thread::get_id() != owner_) measuredElsewhere_ = true;
        forEachCharacter(line, [&](char32_t c) {
            if (!learned_.contains(c)) learned_[c] = advanceOf(c);
            return true;
        });
        return *knownWidth(line);
    }

    std::optional<int> knownWidth(std::u16string_view line) const {
        int width = 0;
        const bool known = forEachCharacter(line, [&](char32_t c) {
            const auto found = learned_.find(c);
            if (found == learned_.end()) return false;
            width += found->second;
            return true;
        });
        if (!known) return std::nullopt;
        return width;
    }

    bool measuredElsewhere() const { return measuredElsewhere_; }

private:
    static std::string allBytes() {
        std::string bytes;
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
        return bytes;
    }
    // A surrogate pair is one character; a lone surrogate is one of its own.
    template <typename Visit>
    static bool forEachCharacter(std::u16string_view line, Visit visit) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            char32_t c = line[i];
            if (isHigh(line[i]) && i + 1 < line.size() && isLow(line[i + 1])) {
                c = 0x10000 + ((char32_t(line[i]) - 0xD800) << 10) + (char32_t(line[i + 1]) - 0xDC00);
                ++i;
            }
            if (!visit(c)) return false;
        }
        return true;
    }

    std::unordered_map<char32_t, int> learned_;
    std::thread::id owner_ = std::this_thread::get_id();
    std::atomic<bool> measuredElsewhere_ = false;
};

// The widths counted, widest first, each as often as it was counted: what
// the counts give as their lines are taken away one by one.
std::vector<int> widestFirst(ui::LineWidthCounts counts) {
    std::vector<int> widths;
    while (counts.widest() > 0) {
        widths.push_back(counts.widest());
        if (!counts.remove(widths.back())) {
            ADD_FAILURE() << "the widest width " << widths.back() << " was not counted";
            break;
        }
    }
    return widths;
}

// Lines of plain text of many lengths, every `every`-th one (and the lines at
// the parts' edges) replaced by `special`.
std::vector<std::u16string> listOf(std::size_t count, std::size_t every, const std::u16string& special) {
    std::vector<std::u16string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string line = u"/home/user/Документы/";
        line.append(i % 97, static_cast<char16_t>(u'a' + i % 26));
        const bool edge = i % 4096 == 0 || i % 4096 == 4095;
        lines.push_back(every != 0 && (i % every == 0 || edge) ? line + special : line);
    }
    return lines;
}

std::vector<std::u16string> everyOtherLineEmpty(std::vector<std::u16string> lines) {
    for (std::size_t i = 0; i < lines.size(); i += 2) lines[i].clear();
    return lines;
}

struct Case {
    const char* name;
    std::vector<std::u16string> lines;
};

const std::u16string kPair = u"\U0001F600";  // one character, two units

const std::vector<Case> kCases = {
    {"every character known beforehand", listOf(20'000, 0, u"")},
    {"characters not known beforehand", listOf(20'000, 37, u"漢字")},
    {"the same unknown character on many lines", listOf(20'000, 3, u"Ω")},
    {"surrogate pairs", listOf(20'000, 11, kPair + u"x" + kPair)},
    {"lone and reversed surrogates", listOf(20'000, 13,
                                            u"\xD800"
                                            u"a\xDC00\xDC01\xD801")},
    {"empty lines", everyOtherLineEmpty(listOf(20'000, 0, u""))},
    {"widths beyond the table", listOf(20'000, 7, u"¤¤")},
    {"equal widths beyond the table", listOf(20'000, 1, u"¤¤¤")},
    {"widths beyond the table, not known beforehand", listOf(20'000, 7, u"██")},
    {"widths below zero", listOf(20'000, 5, std::u16string(500, u'−'))},
    {"just short of side by side", listOf(2 * 4096 - 1, 9, u"漢")},
    {"just side by side", listOf(2 * 4096, 9, u"漢")},
    {"a line more than whole parts", listOf(5 * 4096 + 1, 9, kPair)},
    {"no line known", listOf(10'000, 1, u"漢")},
    {"no lines", {}},
};

TEST(LineWidthCounting, SideBySideCountsWhatMeasuringEveryLineInTurnCounts) {
    for (const Case& c : kCases) {
        const auto lineAt = [&](std::size_t i) { return std::u16string_view(c.lines[i]); };

        LearningMeasure inTurn;
        ui::LineWidthCounts expected;
        for (const std::u16string& line : c.lines) expected.add(inTurn.width(line));

        LearningMeasure sideBySide;
        const ui::LineWidthCounts counted = ui::countLineWidths(
            c.lines.size(), lineAt, [&](std::u16string_view line) { return sideBySide.knownWidth(line); },
            [&](std::u16string_view line) { return sideBySide.width(line); });

        EXPECT_EQ(widestFirst(counted), widestFirst(expected)) << c.name;
        EXPECT_EQ(counted.widest(), expected.widest()) << c.name;
        EXPECT_FALSE(sideBySide.measuredElsewhere()) << c.name << ": a line was measured off the calling thread";
    }
}

// Without widths known beforehand every line is measured, in order, on the
// calling thread.
TEST(LineWidthCounting, WithoutKnownWidthsEveryLineIsMeasuredInOrder) {
    const std::vector<std::u16string> lines = listOf(20'000, 7, u"██");
    LearningMeasure measure;
    std::size_t measured = 0;
    const ui::LineWidthCounts counted = ui::countLineWidths(
        lines.size(), [&](std::size_t i) { return std::u16string_view(lines[i]); }, {},
        [&](std::u16string_view line) {
            EXPECT_EQ(line.data(), lines[measured].data()) << "line " << measured << " measured out of turn";
            ++measured;
            return measure.width(line);
        });
    ui::LineWidthCounts expected;
    LearningMeasure inTurn;
    for (const std::u16string& line : lines) expected.add(inTurn.width(line));
    EXPECT_EQ(widestFirst(counted), widestFirst(expected));
    EXPECT_FALSE(measure.measuredElsewhere());
}

TEST(LineWidthCounting, MergedCountsAreTheSumOfBoth) {
    ui::LineWidthCounts first;
    ui::LineWidthCounts second;
    for (const int width : {5, 70'000, 12, 0, -3}) first.add(width);
    for (const int width : {900, 70'000, 5, 80'000}) second.add(width);
    first.merge(second);
    EXPECT_EQ(widestFirst(first), (std::vector<int>{80'000, 70'000, 70'000, 900, 12, 5, 5}));
    second.merge(ui::LineWidthCounts());
    EXPECT_EQ(widestFirst(second), (std::vector<int>{80'000, 70'000, 900, 5}));
}

}  // namespace
