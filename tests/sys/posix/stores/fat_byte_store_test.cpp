// FAT's own attribute byte, through a stand-in for the vfat driver's two
// ioctls (the machines the tests run on have no FAT driver).
#include "sys/posix/stores/fat_byte_store.h"

#include <linux/magic.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "played_volume.h"
#include "sys/posix/posix_file_system.h"

namespace {

class FatByteStoreTest : public testing::Test, public support::PlayedVolume {
protected:
    FatByteStoreTest() {
        calls.fileSystemTypeAnswer = MSDOS_SUPER_MAGIC;
        // Kept by the fake, so that a word written there by mistake is seen.
        calls.extendedAttributes = support::ExtendedAttributes::Here;
    }

    sys::posix::PosixFileSystem files{calls};
};

TEST_F(FatByteStoreTest, TheWordIsTheVolumesOwnByte) {
    makeFolder("Папка");
    makeFile("file.txt");
    makeFile("read-only.txt");

    // Nothing written yet: what the volume says, as Windows would read it.
    EXPECT_EQ(files.attributes(at("Папка")), 0x10u);
    EXPECT_EQ(files.attributes(at("file.txt")), 0x20u);

    EXPECT_TRUE(files.setAttributes(at("Папка"), 0x06));
    EXPECT_TRUE(files.setAttributes(at("file.txt"), 0x06));
    EXPECT_TRUE(files.setAttributes(at("read-only.txt"), 0x27));
    EXPECT_EQ(calls.fatByteOf(native("Папка")), 0x16u);
    EXPECT_EQ(calls.fatByteOf(native("file.txt")), 0x06u);
    EXPECT_EQ(files.attributes(at("Папка")), 0x16u);
    EXPECT_EQ(files.attributes(at("file.txt")), 0x06u);
    EXPECT_EQ(files.attributes(at("read-only.txt")), 0x27u);

    EXPECT_TRUE(files.setAttributes(at("file.txt"), 0x20));
    EXPECT_EQ(files.attributes(at("file.txt")), 0x20u);
    // FAT has no user extended attributes: nothing goes there.
    EXPECT_EQ(calls.storedAttribute(native("Папка"), "user.DOSATTRIB"), std::nullopt);
    EXPECT_EQ(calls.storedAttribute(native("file.txt"), "user.DOSATTRIB"), std::nullopt);
    // The desktop's list follows, and is itself hidden on the volume.
    EXPECT_EQ(calls.fatByteOf(native(".hidden")), 0x06u);
}

}  // namespace
