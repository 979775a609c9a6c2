/*
 * Checks writeAll, which hands data to a writer callback in chunks until everything is written or
 * a call fails or falls short. FakeDevice plays the disk: its callback records the requested size,
 * then returns an error or takes up to a set number of bytes. The result is 0 or a Win32 error
 * code.
 */
#include "sys/win32/write_loop.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A device that accepts at most `accept` bytes of each call, or fails with `error`.
struct FakeDevice {
    // Far above the chunks used here, so by default each call is taken whole.
    unsigned long accept = 1u << 30;
    unsigned long error = 0;
    std::string written;
    std::vector<unsigned long> callSizes;

    sys::win32::ChunkWriter writer() {
        // The callback captures this, so the device must outlive it.
        return [this](const char* data, unsigned long size, unsigned long& moved) -> unsigned long {
            callSizes.push_back(size);
            if (error) return error;
            moved = std::min(size, accept);
            written.append(data, moved);
            return 0;
        };
    }
};

TEST(WriteLoop, WritesEverythingInChunks) {
    FakeDevice device;
    EXPECT_EQ(sys::win32::writeAll("abcdefghij", device.writer(), 4), 0u);
    EXPECT_EQ(device.written, "abcdefghij");
    // Ten bytes in chunks of 4 leave 2 for the last call.
    EXPECT_EQ(device.callSizes, (std::vector<unsigned long>{4, 4, 2}));
}

TEST(WriteLoop, ShortWriteIsAFullDisk) {
    FakeDevice device;
    // The device takes 3 of the 4 bytes and still reports success; the missing byte is what
    // signals the full disk.
    device.accept = 3;
    EXPECT_EQ(sys::win32::writeAll("abcdefghij", device.writer(), 4),
              static_cast<unsigned long>(ERROR_HANDLE_DISK_FULL));
    EXPECT_EQ(device.callSizes.size(), 1u) << "no further write after a short one";
}

TEST(WriteLoop, NothingWrittenIsAShortWriteToo) {
    FakeDevice device;
    device.accept = 0;
    EXPECT_EQ(sys::win32::writeAll("x", device.writer()), static_cast<unsigned long>(ERROR_HANDLE_DISK_FULL));
}

TEST(WriteLoop, FailedCallPassesItsCodeOn) {
    FakeDevice device;
    device.error = ERROR_WRITE_PROTECT;
    EXPECT_EQ(sys::win32::writeAll("abc", device.writer()), static_cast<unsigned long>(ERROR_WRITE_PROTECT));
}

TEST(WriteLoop, EmptyInputNeedsNoCall) {
    FakeDevice device;
    EXPECT_EQ(sys::win32::writeAll("", device.writer()), 0u);
    EXPECT_TRUE(device.callSizes.empty());
}

}  // namespace
