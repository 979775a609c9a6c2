/*
 * Checks that scaled multiplies design pixels by dpi/96 and rounds to the nearest whole pixel.
 */
#include "ui/win32/scaling.h"

#include <gtest/gtest.h>

namespace {

TEST(Scaled, DesignPixelsFollowTheScreensDpi) {
    EXPECT_EQ(ui::win32::scaled(564, 96), 564);
    EXPECT_EQ(ui::win32::scaled(564, 144), 846);
    EXPECT_EQ(ui::win32::scaled(-96, 120), -120);
    EXPECT_EQ(ui::win32::scaled(25, 120), 31);  // 31.25
    EXPECT_EQ(ui::win32::scaled(3, 144), 5);    // 4.5 rounds away from zero
    // Rounding halves upward would turn -4.5 into -4 and fail here.
    EXPECT_EQ(ui::win32::scaled(-3, 144), -5);
}

}  // namespace
