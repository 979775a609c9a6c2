// Where the Linux file system keeps the word, volume by volume.
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fake_posix_calls.h"
#include "sys/posix/errno_text.h"
#include "sys/posix/posix_file_system.h"
#include "sys/posix/volume_words.h"
#include "sys/unicode.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using sys::posix::AttributeStore;
using sys::posix::chooseAttributeStore;
using sys::posix::Links;

constexpr std::int64_t kNtfs3Type = 0x5346544e;  // NTFS_SB_MAGIC, the kernel's ntfs3

TEST(AttributeStoreChoice, ByTheFileSystemTypeAndWhetherTheVolumeAnswersForNtfsWord) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> type;
        bool answersNtfsWord;
        AttributeStore store;
    };
    const Case cases[] = {
        {"vfat", MSDOS_SUPER_MAGIC, false, AttributeStore::FatByte},
        {"ntfs-3g (FUSE)", FUSE_SUPER_MAGIC, true, AttributeStore::NtfsWord},
        {"ntfs3", kNtfs3Type, true, AttributeStore::NtfsWord},
        {"another FUSE volume", FUSE_SUPER_MAGIC, false, AttributeStore::DosAttrib},
        {"ext4", EXT4_SUPER_MAGIC, false, AttributeStore::DosAttrib},
        {"tmpfs", TMPFS_MAGIC, false, AttributeStore::DosAttrib},
        {"type unknown", std::nullopt, false, AttributeStore::DosAttrib},
        {"type unknown, NTFS word answered", std::nullopt, true, AttributeStore::NtfsWord},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseAttributeStore(c.type, c.answersNtfsWord), c.store) << c.name;
}

class AttributeStoresTest : public testing::Test {
protected:
    std::string native(const std::string& name) const { return (folder.path() / name).string(); }
    std::u16string at(const std::string& name) const { return sys::utf8ToUtf16(native(name)); }
    void makeFile(const std::string& name) const { std::ofstream{native(name)}; }
    void makeFolder(const std::string& name) const { fs::create_directory(native(name)); }
    struct stat statOf(const std::string& name) const {
        struct stat info {};
        EXPECT_EQ(::stat(native(name).c_str(), &info), 0);
        return info;
    }
    bool hasDosAttrib(const std::string& name) const {
        return ::getxattr(native(name).c_str(), "user.DOSATTRIB", nullptr, 0) >= 0;
    }

    support::TempFolder folder;
    support::FakePosixCalls calls;
};

TEST_F(AttributeStoresTest, AnOrdinaryDiskKeepsTheExtendedAttribute) {
    makeFile("file");
    sys::posix::VolumeWords words(calls);
    EXPECT_EQ(words.storeOf(native("file"), statOf("file"), Links::Follow), AttributeStore::DosAttrib);
}

TEST_F(AttributeStoresTest, OnFatTheWordIsTheVolumesOwnByte) {
    calls.fileSystemTypeAnswer = MSDOS_SUPER_MAGIC;
    sys::posix::PosixFileSystem files(calls);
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
    EXPECT_FALSE(hasDosAttrib("Папка"));
    EXPECT_FALSE(hasDosAttrib("file.txt"));
    // The desktop's list follows, and is itself hidden on the volume.
    EXPECT_EQ(calls.fatByteOf(native(".hidden")), 0x06u);
}

TEST_F(AttributeStoresTest, ARefusedFatWriteFailsAndChangesNothing) {
    calls.fileSystemTypeAnswer = MSDOS_SUPER_MAGIC;
    calls.refuseFatWrites = true;
    sys::posix::PosixFileSystem files(calls);
    makeFile("file.txt");
    EXPECT_EQ(files.setAttributes(at("file.txt"), 0x06).reason, "Операция не позволена.");
    EXPECT_EQ(files.attributes(at("file.txt")), 0x20u);
    EXPECT_FALSE(fs::exists(native(".hidden")));
}

TEST_F(AttributeStoresTest, TheStoreIsChosenOncePerVolumeAndPass) {
    calls.fileSystemTypeAnswer = MSDOS_SUPER_MAGIC;
    sys::posix::VolumeWords words(calls);
    for (const char* name : {"a", "b", "c"}) makeFile(name);
    EXPECT_EQ(words.storeOf(native("a"), statOf("a"), Links::Follow), AttributeStore::FatByte);
    EXPECT_EQ(words.storeOf(native("b"), statOf("b"), Links::Follow), AttributeStore::FatByte);

    // Another volume on the same device number (a stick swapped for
    // another): seen once the pass is over, never in the middle of it.
    calls.fileSystemTypeAnswer = EXT4_SUPER_MAGIC;
    calls.letTimePass(std::chrono::milliseconds(500));
    EXPECT_EQ(words.storeOf(native("c"), statOf("c"), Links::Follow), AttributeStore::FatByte);
    calls.letTimePass(std::chrono::seconds(3));
    EXPECT_EQ(words.storeOf(native("c"), statOf("c"), Links::Follow), AttributeStore::DosAttrib);
}

// A store that fails to answer for another reason than "no word here" leaves
// the item's state unknown, as a failed stat does: it is never taken for an
// item that is not hidden.
TEST_F(AttributeStoresTest, AStoreThatFailsToAnswerCannotTell) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> type;
        int error;
        sys::Presence presence;
    };
    const Case cases[] = {
        {"extended attribute, I/O error", std::nullopt, EIO, sys::Presence::CannotTell},
        {"extended attribute, share timed out", std::nullopt, ETIMEDOUT, sys::Presence::CannotTell},
        {"extended attribute, access denied", std::nullopt, EACCES, sys::Presence::CannotTell},
        {"extended attribute, none stored", std::nullopt, ENODATA, sys::Presence::Present},
        {"extended attribute, volume keeps none", std::nullopt, EOPNOTSUPP, sys::Presence::Present},
        {"FAT byte, I/O error", MSDOS_SUPER_MAGIC, EIO, sys::Presence::CannotTell},
    };
    makeFile("file.txt");
    for (const Case& c : cases) {
        calls.fileSystemTypeAnswer = c.type;
        calls.readErrors = {{native("file.txt"), c.error}};
        sys::posix::PosixFileSystem files(calls);
        const sys::ItemStatus item = files.status(at("file.txt"));
        EXPECT_EQ(item.presence, c.presence) << c.name;
        if (c.presence == sys::Presence::CannotTell) {
            EXPECT_EQ(item.reason, sys::posix::errnoText(c.error)) << c.name;
        } else {
            EXPECT_EQ(item.word, 0x20u) << c.name;  // no word stored: a plain file
        }
    }
}

}  // namespace
