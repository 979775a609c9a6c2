// Where the Linux file system keeps the word, volume by volume: the table
// that gives each volume its store, and what every store must do, played on
// the fake calls (no extended attributes or drivers of the machine's needed).
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "stores/played_volume.h"
#include "sys/posix/errno_text.h"
#include "sys/posix/posix_file_system.h"
#include "sys/posix/stores/attribute_store_table.h"
#include "sys/posix/stores/dos_attrib_store.h"
#include "sys/posix/stores/fat_byte_store.h"
#include "sys/posix/stores/ntfs_word_store.h"
#include "sys/posix/volume_words.h"

namespace {

namespace fs = std::filesystem;
using support::ExtendedAttributes;
using sys::AttributeWord;
using sys::posix::AttributeStore;
using sys::posix::Links;

constexpr std::int64_t kNtfs3Type = 0x5346544e;  // NTFS_SB_MAGIC, the kernel's ntfs3

// Each store's volume as the fake calls play it. A store in the table needs
// its row here (checked below).
struct StoreCase {
    const char* volume;
    const AttributeStore& (*store)();
    void (*play)(support::FakePosixCalls&);
};
const StoreCase kStoreCases[] = {
    {"vfat", &sys::posix::fatByteStore,
     [](support::FakePosixCalls& calls) {
         calls.fileSystemTypeAnswer = MSDOS_SUPER_MAGIC;
         calls.extendedAttributes = ExtendedAttributes::None;
     }},
    {"ntfs-3g", &sys::posix::ntfsWordStore,
     [](support::FakePosixCalls& calls) {
         calls.fileSystemTypeAnswer = FUSE_SUPER_MAGIC;
         calls.extendedAttributes = ExtendedAttributes::HereOnNtfs;
     }},
    {"ext4", &sys::posix::dosAttribStore,
     [](support::FakePosixCalls& calls) {
         calls.fileSystemTypeAnswer = EXT4_SUPER_MAGIC;
         calls.extendedAttributes = ExtendedAttributes::Here;
     }},
};

// A failed run names the volume.
void PrintTo(const StoreCase& c, std::ostream* out) { *out << c.volume; }

using Volume = support::PlayedVolume;

TEST(AttributeStoreTable, EachVolumeIsGivenItsStore) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> type;
        ExtendedAttributes attributes;
        const AttributeStore& store;
    };
    const Case cases[] = {
        {"vfat", MSDOS_SUPER_MAGIC, ExtendedAttributes::None, sys::posix::fatByteStore()},
        {"ntfs-3g (FUSE)", FUSE_SUPER_MAGIC, ExtendedAttributes::HereOnNtfs, sys::posix::ntfsWordStore()},
        {"ntfs3", kNtfs3Type, ExtendedAttributes::HereOnNtfs, sys::posix::ntfsWordStore()},
        {"another FUSE volume", FUSE_SUPER_MAGIC, ExtendedAttributes::Here, sys::posix::dosAttribStore()},
        {"ext4", EXT4_SUPER_MAGIC, ExtendedAttributes::Here, sys::posix::dosAttribStore()},
        {"tmpfs", TMPFS_MAGIC, ExtendedAttributes::Here, sys::posix::dosAttribStore()},
        {"a volume that keeps no attributes (exFAT)", 0x2011BAB0, ExtendedAttributes::None,
         sys::posix::dosAttribStore()},
        {"type unknown", std::nullopt, ExtendedAttributes::Here, sys::posix::dosAttribStore()},
        {"type unknown, NTFS word answered", std::nullopt, ExtendedAttributes::HereOnNtfs, sys::posix::ntfsWordStore()},
        // The type decides before any item is asked.
        {"vfat answering for NTFS's word", MSDOS_SUPER_MAGIC, ExtendedAttributes::HereOnNtfs,
         sys::posix::fatByteStore()},
    };
    Volume volume;
    volume.makeFile("file");
    for (const Case& c : cases) {
        volume.calls.fileSystemTypeAnswer = c.type;
        volume.calls.extendedAttributes = c.attributes;
        EXPECT_EQ(sys::posix::chooseAttributeStore(volume.calls, volume.native("file"), Links::Refuse).name(),
                  std::string(c.store.name()))
            << c.name;
    }
}

TEST(AttributeStoreTable, EveryStoreHasItsCaseInTheseTests) {
    std::set<const AttributeStore*> covered;
    for (const StoreCase& c : kStoreCases) covered.insert(&c.store());
    for (const AttributeStore* store : sys::posix::attributeStores())
        EXPECT_TRUE(covered.contains(store)) << store->name() << ": add its volume to kStoreCases";
}

// docs/linux-attribute-stores.md names each store, in bold, at the head of
// its item under "Where the word lives", and no other.
TEST(AttributeStoreTable, EveryStoreIsDescribedInTheDocs) {
    std::ifstream doc(DEDUVUVU_STORES_DOC);
    ASSERT_TRUE(doc) << DEDUVUVU_STORES_DOC;
    std::set<std::string> described;
    bool inSection = false;
    for (std::string line; std::getline(doc, line);) {
        if (line.starts_with("## ")) inSection = line == "## Where the word lives";
        if (!inSection || !line.starts_with("- **")) continue;
        const std::size_t end = line.find("**", 4);
        if (end != std::string::npos) described.insert(line.substr(4, end - 4));
    }
    std::set<std::string> stores;
    for (const AttributeStore* store : sys::posix::attributeStores()) stores.insert(store->name());
    EXPECT_EQ(described, stores);
}

TEST(AttributeStoreTable, TheStoreIsChosenOncePerVolumeAndPass) {
    Volume volume;
    volume.calls.fileSystemTypeAnswer = MSDOS_SUPER_MAGIC;
    sys::posix::VolumeWords words(volume.calls);
    for (const char* name : {"a", "b", "c"}) volume.makeFile(name);
    const auto storeOf = [&](const char* name) {
        return words.storeOf(volume.native(name), volume.statOf(name), Links::Refuse).name();
    };
    EXPECT_EQ(storeOf("a"), sys::posix::fatByteStore().name());
    EXPECT_EQ(storeOf("b"), sys::posix::fatByteStore().name());

    // Another volume on the same device number (a stick swapped for
    // another): seen once the pass is over, never in the middle of it.
    volume.calls.fileSystemTypeAnswer = EXT4_SUPER_MAGIC;
    volume.calls.letTimePass(std::chrono::milliseconds(500));
    EXPECT_EQ(storeOf("c"), sys::posix::fatByteStore().name());
    volume.calls.letTimePass(std::chrono::seconds(3));
    EXPECT_EQ(storeOf("c"), sys::posix::dosAttribStore().name());
}

// What every store does, each on its own volume.
class EveryStore : public testing::TestWithParam<StoreCase>, public Volume {
protected:
    void SetUp() override { GetParam().play(calls); }
};

TEST_P(EveryStore, TheVolumeIsGivenItsStore) {
    makeFile("file");
    makeFolder("folder");
    sys::posix::VolumeWords words(calls);
    for (const char* name : {"file", "folder"})
        EXPECT_EQ(&words.storeOf(native(name), statOf(name), Links::Refuse), &GetParam().store()) << name;
}

TEST_P(EveryStore, NothingWrittenReadsAsAPlainFolderOrFile) {
    makeFile("file");
    makeFolder("folder");
    sys::posix::PosixFileSystem files(calls);
    EXPECT_EQ(files.attributes(at("file")), 0x20u);
    EXPECT_EQ(files.attributes(at("folder")), 0x10u);
}

TEST_P(EveryStore, WordsReadBackAsWrittenWithTheDirectoryBitMatchingTheItem) {
    struct Case {
        bool folder;
        AttributeWord written;
        AttributeWord read;
    };
    const Case cases[] = {
        {false, 0x06, 0x06}, {false, 0x16, 0x06}, {false, 0x20, 0x20}, {false, 0x27, 0x27}, {false, 0x00, 0x00},
        {true, 0x06, 0x16},  {true, 0x16, 0x16},  {true, 0x20, 0x30},  {true, 0x00, 0x10},
    };
    sys::posix::PosixFileSystem files(calls);
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "item" + std::to_string(n++);
        make(name, c.folder);
        SCOPED_TRACE(name + (c.folder ? " folder " : " file ") + std::to_string(c.written));
        EXPECT_TRUE(files.setAttributes(at(name), c.written));
        EXPECT_EQ(files.attributes(at(name)), c.read);
    }
}

// The list's own word is written on the open file: what is stored must be
// exactly what a write by the item's name stores.
TEST_P(EveryStore, AWriteOnTheOpenItemStoresWhatAWriteByItsNameStores) {
    sys::posix::VolumeWords words(calls);
    for (const bool isFolder : {false, true}) {
        for (const AttributeWord word : {0x06u, 0x16u, 0x20u, 0x27u}) {
            const std::string byName = "by name " + std::to_string(isFolder) + std::to_string(word);
            const std::string open = "open " + std::to_string(isFolder) + std::to_string(word);
            make(byName, isFolder);
            make(open, isFolder);
            SCOPED_TRACE(byName);
            ASSERT_EQ(words.write(native(byName), statOf(byName), word, Links::Refuse), 0);
            const int fd = ::open(native(open).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(words.writeOpen(fd, native(open), statOf(open), word), 0);
            ::close(fd);
            EXPECT_EQ(calls.everythingStoredFor(native(open)), calls.everythingStoredFor(native(byName)));
            EXPECT_FALSE(calls.everythingStoredFor(native(open)).empty());
        }
    }
}

TEST_P(EveryStore, ARefusedWriteFailsWithTheReasonAndChangesNothing) {
    calls.refuseFatWrites = true;
    calls.refuseAttributeWrites = EPERM;
    sys::posix::PosixFileSystem files(calls);
    makeFile("file.txt");
    EXPECT_EQ(files.setAttributes(at("file.txt"), 0x06).reason, "Операция не позволена.");
    EXPECT_EQ(files.attributes(at("file.txt")), 0x20u);
    EXPECT_FALSE(fs::exists(native(".hidden")));
}

// A store that fails to answer for another reason than "no word here" leaves
// the item's state unknown, as a failed stat does: it is never taken for an
// item that is not hidden.
TEST_P(EveryStore, AStoreThatFailsToAnswerCannotTell) {
    makeFile("file.txt");
    for (const int error : {EIO, ETIMEDOUT, EACCES}) {
        calls.readErrors = {{native("file.txt"), error}};
        sys::posix::PosixFileSystem files(calls);
        const sys::ItemStatus item = files.status(at("file.txt"));
        EXPECT_EQ(item.presence, sys::Presence::CannotTell) << error;
        EXPECT_EQ(item.reason, sys::posix::errnoText(error)) << error;
    }
}

// Links::Refuse: a link put at the name since its status was read is not
// gone through, neither to read the word behind it nor to write it.
TEST_P(EveryStore, ALinkAtTheNameIsNotGoneThrough) {
    makeFile("target");
    sys::posix::VolumeWords words(calls);
    ASSERT_EQ(words.write(native("target"), statOf("target"), 0x06, Links::Refuse), 0);
    const std::map<std::string, std::string> stored = calls.everythingStoredFor(native("target"));
    ASSERT_EQ(::symlink(native("target").c_str(), native("link").c_str()), 0);
    const struct stat target = statOf("target");

    EXPECT_NE(words.read(native("link"), target, Links::Refuse).word, std::optional<AttributeWord>(0x06));
    EXPECT_NE(words.write(native("link"), target, 0x20, Links::Refuse), 0);
    EXPECT_EQ(calls.everythingStoredFor(native("target")), stored);
    // Where the link may be followed, it is.
    EXPECT_EQ(words.read(native("link"), target, Links::Follow).word, std::optional<AttributeWord>(0x06));
}

INSTANTIATE_TEST_SUITE_P(Stores, EveryStore, testing::ValuesIn(kStoreCases),
                         [](const testing::TestParamInfo<StoreCase>& store) {
                             std::string name;
                             for (const char c : std::string(store.param.volume))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
