// NTFS's own word, as ntfs-3g and ntfs3 show it, played on the fake calls.
#include "sys/posix/stores/ntfs_word_store.h"

#include <linux/magic.h>

#include <gtest/gtest.h>

#include "played_volume.h"
#include "sys/posix/posix_file_system.h"

namespace {

class NtfsWordStoreTest : public testing::Test, public support::PlayedVolume {
protected:
    NtfsWordStoreTest() {
        calls.fileSystemTypeAnswer = FUSE_SUPER_MAGIC;
        calls.extendedAttributes = support::ExtendedAttributes::HereOnNtfs;
    }

    sys::posix::PosixFileSystem files{calls};
};

// Four bytes, big-endian, without the directory bit, which the volume
// keeps; Windows reads exactly that word. Nothing goes to `user.DOSATTRIB`.
TEST_F(NtfsWordStoreTest, TheWordIsStoredBigEndianWithoutTheDirectoryBit) {
    struct Case {
        bool folder;
        sys::AttributeWord written;
        std::string stored;
        sys::AttributeWord read;
    };
    const Case cases[] = {
        {false, 0x06, std::string("\0\0\0\x06", 4), 0x06},       {true, 0x06, std::string("\0\0\0\x06", 4), 0x16},
        {true, 0x16, std::string("\0\0\0\x06", 4), 0x16},        {false, 0x20, std::string("\0\0\0\x20", 4), 0x20},
        {false, 0x2006, std::string("\0\0\x20\x06", 4), 0x2006},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "item" + std::to_string(n++);
        make(name, c.folder);
        SCOPED_TRACE(name);
        EXPECT_TRUE(files.setAttributes(at(name), c.written));
        EXPECT_EQ(calls.storedAttribute(native(name), sys::posix::kNtfsWordName), c.stored);
        EXPECT_EQ(calls.storedAttribute(native(name), "user.DOSATTRIB"), std::nullopt);
        EXPECT_EQ(files.attributes(at(name)), c.read);
    }
}

}  // namespace
