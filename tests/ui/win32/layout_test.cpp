/*
 * Checks the layout arithmetic on plain numbers, without creating a window: how bounds follow
 * their anchors when the parent changes size, and how design pixels scale with the DPI.
 */
#include "ui/win32/layout.h"

#include <gtest/gtest.h>

#include "win32_test_support.h"

namespace {

using ui::Rect;
using ui::win32::anchoredBounds;
using ui::win32::Size;

struct AnchorCase {
    const char* name;
    ui::Anchors anchors;
    Rect expected;  // for {10, 20, 100, 50} in a parent grown from 400 x 300 to 500 x 360

    // Keeps the test's listed name short.
    friend void PrintTo(const AnchorCase& value, std::ostream* out) { *out << value.name; }
};

class AnchoredBounds : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchoredBounds, FollowTheAnchoredSides) {
    const AnchorCase& c = GetParam();
    EXPECT_EQ(anchoredBounds({10, 20, 100, 50}, c.anchors, Size{400, 300}, Size{500, 360}), c.expected);
}

// The parent grows by 100 across and 60 down. An axis anchored on both sides stretches by that
// (width 100 to 200), one anchored only on its far side moves by it (left 10 to 110), and one with
// no anchor moves by half (left 10 to 60, top 20 to 50).
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoredBounds,
    ::testing::Values(AnchorCase{"LeftTop", ui::kAnchorLeft | ui::kAnchorTop, {10, 20, 100, 50}},
                      AnchorCase{"RightBottom", ui::kAnchorRight | ui::kAnchorBottom, {110, 80, 100, 50}},
                      AnchorCase{"AllSides", ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom,
                                 {10, 20, 200, 110}},
                      AnchorCase{"LeftRightBottom", ui::kAnchorLeft | ui::kAnchorRight | ui::kAnchorBottom, {10, 80, 200, 50}},
                      AnchorCase{"TopRightBottom", ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom, {110, 20, 100, 110}},
                      AnchorCase{"None", 0, {60, 50, 100, 50}}),
    [](const ::testing::TestParamInfo<AnchorCase>& param) { return std::string(param.param.name); });

TEST(AnchoredBounds, ShrinkingNeverGivesANegativeSize) {
    const Rect bounds = anchoredBounds({10, 20, 100, 50}, ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom,
                                       Size{400, 300}, Size{200, 200});
    // The parent loses 200 across and 100 down, so plain stretching would give 100 - 200 = -100
    // and 50 - 100 = -50.
    EXPECT_EQ(bounds.width, 0);
    EXPECT_EQ(bounds.height, 0);
}

TEST(Scaled, DesignPixelsFollowTheScreensDpi) {
    EXPECT_EQ(ui::win32::scaled(564, 96), 564);
    EXPECT_EQ(ui::win32::scaled(564, 144), 846);
    EXPECT_EQ(ui::win32::scaled(-96, 120), -120);
    EXPECT_EQ(ui::win32::scaled(25, 120), 31);  // 31.25
    EXPECT_EQ(ui::win32::scaled(3, 144), 5);    // 4.5 rounds away from zero
    // -4.5 mirrors the positive case; adding a half and truncating would give -4.
    EXPECT_EQ(ui::win32::scaled(-3, 144), -5);
}

}  // namespace
