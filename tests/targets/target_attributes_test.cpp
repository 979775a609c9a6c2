#include "targets/target_attributes.h"

#include <gtest/gtest.h>

#include "support/memory_file_system.h"

namespace {

struct WordCase {
    sys::AttributeWord word;
    bool hidden;
};

class HiddenWordTest : public testing::TestWithParam<WordCase> {};

TEST_P(HiddenWordTest, OnlySystemAndHiddenExactlyCountAsHidden) {
    EXPECT_EQ(targets::isHiddenWord(GetParam().word), GetParam().hidden) << std::hex << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(Words, HiddenWordTest,
                         testing::Values(WordCase{0x06, true},           // a hidden file
                                         WordCase{0x16, true},           // a hidden folder
                                         WordCase{0x07, false},          // read-only as well
                                         WordCase{0x26, false},          // archive as well
                                         WordCase{0x17, false},          // a read-only hidden folder
                                         WordCase{0x02, false},          // hidden only
                                         WordCase{0x04, false},          // system only
                                         WordCase{0x20, false},          // shown file
                                         WordCase{0x10, false},          // plain folder
                                         WordCase{0x30, false},          // folder with archive
                                         WordCase{0xFFFFFFFF, false}));  // unreadable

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
