/*
 * Checks how a control's bounds follow its parent when the parent differs from its design size. A
 * table of cases feeds one parameterized test, which passes the designed bounds, the anchors and
 * both parent sizes to a single function and compares the resulting rectangle. Two further tests
 * cover an unchanged parent and a parent designed with no size.
 */
#include "ui/anchoring.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ui {
// Has to sit in the namespace of Rect, because GoogleTest finds it by argument-dependent lookup;
// elsewhere a failure would not print the four numbers.
void PrintTo(const Rect& r, std::ostream* out) {
    *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
}  // namespace ui

namespace {

using ui::Anchors;
using ui::Rect;
using ui::Size;

constexpr Anchors kLeft = ui::kAnchorLeft;
constexpr Anchors kTop = ui::kAnchorTop;
constexpr Anchors kRight = ui::kAnchorRight;
constexpr Anchors kBottom = ui::kAnchorBottom;
constexpr Anchors kAll = kLeft | kTop | kRight | kBottom;

struct AnchorCase {
    // Also becomes the suffix of the test's name, so it must be unique among the cases and hold
    // only letters, digits and underscores.
    const char* name;
    Rect bounds;
    Anchors anchors;
    Size parentNow;  // the parent was designed at 400 x 300
    Rect expected;

    friend void PrintTo(const AnchorCase& value, std::ostream* out) { *out << value.name; }
};

class AnchoredBounds : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchoredBounds, FollowTheAnchoredSides) {
    const AnchorCase& c = GetParam();
    // With opposite sides anchored the size takes up the parent's change: 100 wide in a parent
    // going from 400 to 500 becomes 200. In a parent of 200 it would be -100, which is held at 0.
    EXPECT_EQ(ui::anchoredBounds(c.bounds, c.anchors, Size{400, 300}, c.parentNow), c.expected);
}

// Mostly a 100 x 50 control at (20, 30); the parent grows by 100 x 60 or shrinks by 100 x 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoredBounds,
    ::testing::Values(
        AnchorCase{"LeftTopStays", {20, 30, 100, 50}, kLeft | kTop, {500, 360}, {20, 30, 100, 50}},
        AnchorCase{"RightBottomKeepsItsDistances", {20, 30, 100, 50}, kRight | kBottom, {500, 360}, {120, 90, 100, 50}},
        AnchorCase{"AllSidesStretch", {20, 30, 100, 50}, kAll, {500, 360}, {20, 30, 200, 110}},
        AnchorCase{"LeftRightBottom", {20, 30, 100, 50}, kLeft | kRight | kBottom, {500, 360}, {20, 90, 200, 50}},
        AnchorCase{"TopRightBottom", {20, 30, 100, 50}, kTop | kRight | kBottom, {500, 360}, {120, 30, 100, 110}},
        // Centre (70, 55) of 400 x 300 is (87.5, 66) of 500 x 360.
        AnchorCase{"NoneKeepsTheCentresProportion", {20, 30, 100, 50}, 0, {500, 360}, {38, 41, 100, 50}},
        AnchorCase{"NoneWhenShrinking", {20, 30, 100, 50}, 0, {300, 250}, {3, 21, 100, 50}},
        AnchorCase{"CentredStaysCentred", {150, 125, 100, 50}, 0, {1000, 700}, {450, 325, 100, 50}},
        AnchorCase{"LeftOnlyFloatsVertically", {20, 30, 100, 50}, kLeft, {500, 360}, {20, 41, 100, 50}},
        AnchorCase{"RightShrinking", {20, 30, 100, 50}, kRight | kTop, {300, 250}, {-80, 30, 100, 50}},
        // Centre -70 becomes -87.5: halves round away from zero on either side.
        AnchorCase{"NoneLeftOfTheParent", {-120, 30, 100, 50}, 0, {500, 360}, {-138, 41, 100, 50}},
        AnchorCase{"StretchNeverBelowZero", {20, 30, 100, 50}, kAll, {200, 200}, {20, 30, 0, 0}}),
    [](const ::testing::TestParamInfo<AnchorCase>& param) { return std::string(param.param.name); });

TEST(AnchoredBoundsAtDesignSize, EveryAnchoringLeavesTheControlAsDesigned) {
    // Sticks out of the 564 x 372 parent by 96 on the left, 4 on the right and 1 at the bottom, so
    // nothing may be clipped. The vertical centre, 356.5, is fractional and must still lead back
    // to a top of 340.
    const Rect bounds{-96, 340, 664, 33};
    for (Anchors anchors = 0; anchors <= kAll; ++anchors)
        EXPECT_EQ(ui::anchoredBounds(bounds, anchors, Size{564, 372}, Size{564, 372}), bounds) << "anchors " << anchors;
}

TEST(AnchoredBoundsAtDesignSize, AnEmptyParentLeavesAFloatingControlWhereItIs) {
    // A centre's proportion of a zero size is undefined, so the designed bounds are expected back
    // although the parent is now 500 x 360.
    EXPECT_EQ(ui::anchoredBounds({20, 30, 100, 50}, 0, Size{0, 0}, Size{500, 360}), (Rect{20, 30, 100, 50}));
}

}  // namespace
