#include "targets/target_attributes.h"

#include <gtest/gtest.h>

#include "support/memory_file_system.h"

namespace {

struct WordCase {
    sys::AttributeWord word;
    bool hidden;
};

class HiddenWordTest : public testing::TestWithParam<WordCase> {};

TEST_P(HiddenWordTest, SystemAndHiddenWithoutReadOnlyCountAsHiddenWhateverElseIsSet) {
    EXPECT_EQ(targets::isHiddenWord(GetParam().word), GetParam().hidden) << std::hex << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(Words, HiddenWordTest,
                         testing::Values(WordCase{0x06, true},     // a hidden file
                                         WordCase{0x16, true},     // a hidden folder
                                         WordCase{0x26, true},     // edited since: archive as well (always, under Wine)
                                         WordCase{0x416, true},    // a hidden link or junction
                                         WordCase{0x806, true},    // compressed
                                         WordCase{0x4006, true},   // encrypted
                                         WordCase{0x206, true},    // sparse
                                         WordCase{0x2026, true},   // not content-indexed
                                         WordCase{0x1006, true},   // offline
                                         WordCase{0x80006, true},  // a cloud file kept on the device
                                         WordCase{0x100006, true},    // a cloud file not kept on the device
                                         WordCase{0x400406, true},    // a cloud placeholder, read on access
                                         WordCase{0x07, false},       // read-only as well
                                         WordCase{0x17, false},       // a read-only hidden folder
                                         WordCase{0x427, false},      // read-only beside other bits
                                         WordCase{0x02, false},       // hidden only
                                         WordCase{0x04, false},       // system only
                                         WordCase{0x422, false},      // hidden only, beside other bits
                                         WordCase{0x20, false},       // shown file
                                         WordCase{0x10, false},       // plain folder
                                         WordCase{0x30, false},       // folder with archive
                                         WordCase{0xFFFFFFFF, false}  // unreadable, though every bit is set
                                         ));

TEST(IsTargetHidden, ReadsTheTargetsWordWhateverItIs) {
    support::MemoryFileSystem files;
    files.addFolder(support::nativePath(u"/d/hidden-folder"), 0x16);
    files.addFile(support::nativePath(u"/d/hidden-file"), 0x06);
    files.addFile(support::nativePath(u"/d/read-only-hidden"), 0x07);
    EXPECT_TRUE(targets::isTargetHidden(files, support::nativePath(u"/d/hidden-folder")));
    EXPECT_TRUE(targets::isTargetHidden(files, support::nativePath(u"/d/hidden-file")));
    EXPECT_FALSE(targets::isTargetHidden(files, support::nativePath(u"/d/read-only-hidden")));
    EXPECT_FALSE(targets::isTargetHidden(files, support::nativePath(u"/d/nothing")));
    EXPECT_FALSE(targets::isTargetHidden(files, u""));
}

}  // namespace
