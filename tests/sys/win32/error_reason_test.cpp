/*
 * Checks that common Windows error codes give fixed Russian sentences, and that a code without a
 * text still gives a message carrying its decimal number.
 */
#include "sys/win32/error_reason.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(ErrorReason, CommonCodesHaveRussianText) {
    EXPECT_EQ(sys::win32::errorReason(ERROR_ACCESS_DENIED), "Отказано в доступе.");
    EXPECT_EQ(sys::win32::errorReason(ERROR_PATH_NOT_FOUND), "Не удаётся найти указанный путь.");
    EXPECT_EQ(sys::win32::errorReason(ERROR_DISK_FULL), "Недостаточно места на диске.");
}

TEST(ErrorReason, UnknownCodeNamesItsNumber) { EXPECT_EQ(sys::win32::errorReason(54321), "Системная ошибка 54321."); }

}  // namespace
