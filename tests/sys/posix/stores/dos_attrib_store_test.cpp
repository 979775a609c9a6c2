// The `user.DOSATTRIB` store on an ordinary disk, played on the fake calls:
// the bytes Samba and Wine read, and the records Samba writes kept.
#include "sys/posix/stores/dos_attrib_store.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "played_volume.h"
#include "sys/posix/posix_file_system.h"
#include "sys/posix/volume_words.h"

namespace {

using sys::AttributeWord;
using sys::posix::Links;

constexpr const char* kName = "user.DOSATTRIB";

// Samba 4.17's version 5 record: NUL, padding to 2, version, level, padding
// to 4, valid flags, the word, the creation time.
std::string sambaRecord(std::uint8_t validFlags, std::uint8_t word) {
    return std::string("\x00\x00\x05\x00\x05\x00\x00\x00", 8) + static_cast<char>(validFlags) + std::string(3, '\0') +
           static_cast<char>(word) + std::string(3, '\0') + std::string("\x80\x3e\xd5\xde\xb1\x9d\x01\xd9", 8);
}

// Samba's version 2 record, which ends in the item's name: the text form,
// padding to 2, version and level, then flags, the word, and the rest of
// the fixed part before the NUL-terminated name.
std::string sambaVersion2Record(std::uint8_t word, const std::string& name) {
    std::string fixed(52, '\0');
    fixed[4] = static_cast<char>(word);
    return std::string("0x6\0\x02\x00\x02\x00", 8) + fixed + name + '\0';
}

class DosAttribStoreTest : public testing::Test, public support::PlayedVolume {
protected:
    DosAttribStoreTest() {
        calls.fileSystemTypeAnswer = EXT4_SUPER_MAGIC;
        calls.extendedAttributes = support::ExtendedAttributes::Here;
    }
    std::string stored(const std::string& name) {
        return calls.storedAttribute(native(name), kName).value_or("<none>");
    }
    void store(const std::string& name, const std::string& value) { calls.storeAttribute(native(name), kName, value); }

    sys::posix::PosixFileSystem files{calls};
};

TEST_F(DosAttribStoreTest, TheWordIsStoredAsHexTextWithTheDirectoryBitAsNtfsShowsIt) {
    struct Case {
        bool folder;
        AttributeWord written;
        const char* stored;
    };
    const Case cases[] = {
        {false, 0x06, "0x6"}, {false, 0x16, "0x6"},      {false, 0x20, "0x20"}, {false, 0x27, "0x27"},
        {false, 0x00, "0x0"}, {true, 0x06, "0x16"},      {true, 0x16, "0x16"},  {true, 0x20, "0x30"},
        {true, 0x00, "0x10"}, {false, 0x2006, "0x2006"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "item" + std::to_string(n++);
        make(name, c.folder);
        SCOPED_TRACE(name + (c.folder ? " folder " : " file ") + std::to_string(c.written));
        EXPECT_TRUE(files.setAttributes(at(name), c.written));
        EXPECT_EQ(stored(name), c.stored);
    }
}

TEST_F(DosAttribStoreTest, ReadsWhatSambaAndWineStore) {
    makeFile("wine");
    makeFile("samba");
    makeFolder("samba folder");
    makeFile("damaged");
    makeFolder("damaged folder");
    store("wine", std::string("0x6\0", 4));
    store("samba", sambaRecord(0x11, 0x06));
    store("samba folder", sambaRecord(0x11, 0x16));
    store("damaged", "0xZZ");
    store("damaged folder", std::string("\x00\x05\x00", 3));
    // Longer than most records, which the first read has room for.
    makeFile("samba, long name");
    store("samba, long name", sambaVersion2Record(0x07, std::string(1000, 'n')));
    EXPECT_EQ(files.attributes(at("wine")), 0x06u);
    EXPECT_EQ(files.attributes(at("samba")), 0x06u);
    EXPECT_EQ(files.attributes(at("samba folder")), 0x16u);
    EXPECT_EQ(files.attributes(at("samba, long name")), 0x07u);
    EXPECT_EQ(files.attributes(at("damaged")), 0x20u);
    EXPECT_EQ(files.attributes(at("damaged folder")), 0x10u);
}

// Samba keeps the creation time in its record: a write by the item's name,
// and one on the open item, give it back in its own version with only the
// word changed (and marked valid).
TEST_F(DosAttribStoreTest, ASambaRecordIsWrittenBackInItsOwnVersion) {
    sys::posix::VolumeWords words(calls);
    makeFolder("by name");
    makeFolder("open");
    store("by name", sambaRecord(0x10, 0x10));
    store("open", sambaRecord(0x10, 0x10));
    ASSERT_EQ(words.write(native("by name"), statOf("by name"), 0x06, Links::Refuse), 0);
    const int fd = ::open(native("open").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(words.writeOpen(fd, native("open"), statOf("open"), 0x06), 0);
    ::close(fd);
    EXPECT_EQ(stored("by name"), sambaRecord(0x11, 0x16));
    EXPECT_EQ(stored("open"), sambaRecord(0x11, 0x16));
}

// A record with bytes after it is read whole; a value over 4 KiB is no record
// anyone writes, and counts as no stored word.
TEST_F(DosAttribStoreTest, AStoredValueIsReadUpToFourKibibytes) {
    const std::string record = sambaRecord(0x11, 0x06);
    makeFile("long");
    store("long", record + std::string(2000, '\x7f'));
    EXPECT_EQ(files.attributes(at("long")), 0x06u);

    makeFile("too long");
    const std::string value = record + std::string(4097 - record.size(), '\x7f');
    store("too long", value);
    EXPECT_EQ(files.attributes(at("too long")), 0x20u);
    // One byte less is a record again.
    store("too long", value.substr(0, 4096));
    EXPECT_EQ(files.attributes(at("too long")), 0x06u);
}

// Only "no such attribute" and "this volume keeps none" mean no word.
TEST_F(DosAttribStoreTest, NoWordStoredReadsAsAPlainItem) {
    makeFile("file.txt");
    for (const int error : {ENODATA, ENOTSUP, EOPNOTSUPP}) {
        calls.readErrors = {{native("file.txt"), error}};
        const sys::ItemStatus item = files.status(at("file.txt"));
        EXPECT_EQ(item.presence, sys::Presence::Present) << error;
        EXPECT_EQ(item.word, 0x20u) << error;
    }
}

// Linux keeps user attributes on regular files and folders only: the
// system's refusal is the reason given.
TEST_F(DosAttribStoreTest, AnItemThatKeepsNoUserAttributesRefusesTheWord) {
    ASSERT_EQ(::mkfifo(native("pipe").c_str(), 0600), 0);
    const sys::Outcome pipe = files.setAttributes(at("pipe"), 0x06);
    EXPECT_FALSE(pipe);
    EXPECT_EQ(pipe.reason, "Операция не позволена.");
}

}  // namespace
