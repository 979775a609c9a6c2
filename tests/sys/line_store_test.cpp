/*
 * Checks a store of UTF-16 lines against plain vectors of strings, which serve as the expected
 * answer. The first test applies long runs of random edits to both and compares them at the end;
 * the others use small fixed stores for copies, filtering, adopted text and bad indexes. What they
 * share is the rule that a copy and its source never see each other's later edits.
 */
#include "sys/line_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::u16string>;

// The remainder keeps the padding to 0 to 39 units, so callers may pass a raw random number. With
// n 7 and length 83 the line has 11 + 3 + 1 = 15 units.
std::u16string lineNumbered(std::size_t n, std::size_t length) {
    std::u16string line = u"/home/Иван/" + std::u16string(length % 40, u'д');
    for (const char c : std::to_string(n)) line.push_back(static_cast<char16_t>(c));
    return line;
}

// Random edits on a store and on plain strings side by side, copies taken
// along the way: every copy must keep the lines it had when it was taken,
// whatever the store did since (text added at its end, compactions, a line
// written again from the store itself).
TEST(LineStore, EditsMatchPlainStringsAndCopiesKeepTheirLines) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        // A fixed seed gives the same edits on every run, so the seed and step in a failure
        // message are enough to replay it.
        std::mt19937 random(seed);
        sys::LineStore store;
        Lines expected;
        std::vector<std::pair<sys::LineStore, Lines>> copies;
        for (std::size_t step = 0; step < 30000; ++step) {
            const unsigned what = random() % 100;
            // An empty list must not reach the remainder, which would divide by zero; the 0 is
            // then unused, since the first branch appends.
            const std::size_t at = expected.empty() ? 0 : random() % expected.size();
            // Of 100 steps about 42 add a line and 25 remove one, so the store grows to roughly
            // 5000 lines while still being edited throughout.
            if (expected.empty() || what < 35) {
                const std::u16string line = lineNumbered(step, random());
                store.push_back(line);
                expected.push_back(line);
            } else if (what < 60) {
                store.erase(at);
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (what < 90) {
                const std::u16string line = lineNumbered(step, random());
                store.replace(at, line);
                expected[at] = line;
            } else if (what < 97) {
                // A line of the store written again, in place and at the end.
                const std::size_t other = random() % expected.size();
                store.replace(at, store[other]);
                expected[at] = expected[other];
                store.push_back(store[other]);
                expected.push_back(expected[other]);
            } else {
                copies.emplace_back(store, expected);
            }
            ASSERT_EQ(store.size(), expected.size()) << "seed " << seed << " step " << step;
        }
        EXPECT_EQ(store, expected) << "seed " << seed;
        std::size_t units = 0;
        for (const std::u16string& line : expected) units += line.size();
        EXPECT_EQ(store.unitCount(), units);
        // Compared only now, so that each copy has lived through all the edits made after it was
        // taken.
        for (std::size_t i = 0; i < copies.size(); ++i)
            EXPECT_EQ(copies[i].first, copies[i].second) << "seed " << seed << " copy " << i;
    }
}

TEST(LineStore, ACopyMadeBeforeEditsKeepsTheOldLines) {
    sys::LineStore store{u"a", u"bb", u"ccc"};
    const sys::LineStore snapshot = store;
    store.replace(1, u"BB");
    store.erase(0);
    store.push_back(u"dddd");
    EXPECT_EQ(store, (Lines{u"BB", u"ccc", u"dddd"}));
    EXPECT_EQ(snapshot, (Lines{u"a", u"bb", u"ccc"}));
    // A copy of the copy goes on from there on its own.
    sys::LineStore restored = snapshot;
    restored.push_back(u"e");
    EXPECT_EQ(restored, (Lines{u"a", u"bb", u"ccc", u"e"}));
    EXPECT_EQ(snapshot, (Lines{u"a", u"bb", u"ccc"}));
}

TEST(LineStore, KeepOnlyKeepsTheChosenLinesInOrder) {
    const sys::LineStore store{u"0", u"1", u"2", u"3", u"4"};
    EXPECT_EQ(store.keepOnly([](std::size_t i) { return i % 2 == 0; }), (Lines{u"0", u"2", u"4"}));
    EXPECT_EQ(store.keepOnly([](std::size_t) { return false; }), Lines{});
    EXPECT_EQ(store.keepOnly([](std::size_t) { return true; }).unitCount(), 5u);
}

TEST(LineStore, AdoptedTextGivesTheSpansAndNothingBetweenThem) {
    const std::u16string text = u"ab\r\n\r\ncd\r\n";
    auto units = std::make_unique<char16_t[]>(text.size());
    std::copy(text.begin(), text.end(), units.get());
    // Each span is an offset and a length: the empty line sits at 4, between two line ends. The
    // count below is 2 + 0 + 2, leaving out the six units of line ends.
    sys::LineStore store(std::move(units), text.size(), {{0, 2}, {4, 0}, {6, 2}});
    EXPECT_EQ(store, (Lines{u"ab", u"", u"cd"}));
    EXPECT_EQ(store.unitCount(), 4u);
    store.push_back(u"ef");
    EXPECT_EQ(store, (Lines{u"ab", u"", u"cd", u"ef"}));
}

TEST(LineStore, OutOfRangeThrowsAndChangesNothing) {
    // With one line, index 1 equals the size and is the first one out of range.
    sys::LineStore store{u"a"};
    EXPECT_THROW(store.at(1), std::out_of_range);
    EXPECT_THROW(store.erase(1), std::out_of_range);
    EXPECT_THROW(store.replace(1, u"b"), std::out_of_range);
    EXPECT_EQ(store, Lines{u"a"});
    sys::LineStore empty;
    EXPECT_THROW(empty.at(0), std::out_of_range);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty, sys::LineStore());
}

}  // namespace
