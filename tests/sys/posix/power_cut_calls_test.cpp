// The power cuts that the model test plays (support::PowerCutCalls): what
// lasts is what the product's flushes made last, by the rules written there.
#include "support/power_cut_calls.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>

#include "sys/posix/file_io.h"
#include "sys/posix/posix_file_system.h"
#include "sys/posix/unique_fd.h"
#include "sys/system_error.h"
#include "sys/unicode.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test runs the product's file code through `calls` on a real temporary folder, then lets
// `cutPower` put the tree back to what was flushed. The helpers `write`, `contentOf`, `wordOf` and
// `itemsIn` go straight to the disk, so a change made with `write` counts as unflushed until a
// test flushes it through `calls`. The members depend on their order: folder, tree, calls, then
// the file system built on them.
class PowerCutCallsTest : public testing::Test {
protected:
    std::string native(const std::string& name) const { return (folder.path() / name).string(); }
    std::u16string at(const std::string& name) const { return sys::utf8ToUtf16(native(name)); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(native(name), std::ios::binary) << bytes;
    }
    std::string contentOf(const std::string& name) const {
        std::ifstream in(native(name), std::ios::binary);
        if (!in) return "<none>";
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string wordOf(const std::string& name) const {
        char value[64];
        const ssize_t size = ::getxattr(native(name).c_str(), "user.DOSATTRIB", value, sizeof value);
        return size < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(size));
    }
    std::size_t itemsIn(const std::string& name) const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(native(name)), fs::directory_iterator()));
    }

    support::TempFolder folder;
    // Members are initialised in declaration order, so this flag exists to run the lambda after
    // `folder` and before `calls`. Moved below `calls`, "old" would not count as lasting.
    const bool treeMade = [this] {
        fs::create_directory(native("data"));
        write("data/list", "old");
        return true;
    }();
    // Made once the tree is there: the tree it finds counts as lasting.
    std::unique_ptr<support::PowerCutCalls> calls = std::make_unique<support::PowerCutCalls>(folder.utf8());
    sys::posix::PosixFileSystem files{*calls};
};

TEST_F(PowerCutCallsTest, AFinishedReplaceLastsAndOneWithoutTheFolderFlushIsUndone) {
    files.replaceFile(at("data/list"), "new");
    calls->cutPower();
    EXPECT_EQ(contentOf("data/list"), "new");

    sys::posix::ReplaceSteps noFolderFlush;
    noFolderFlush.flushFolder = false;
    ASSERT_TRUE(sys::posix::replaceAtomically(*calls, native("data/list"), "newer", noFolderFlush));
    calls->cutPower();
    // The cut goes back to "new", which the first replace flushed, and not to the "old" of the
    // start.
    EXPECT_EQ(contentOf("data/list"), "new");
    EXPECT_EQ(itemsIn("data"), 1u);
}

TEST_F(PowerCutCallsTest, NamesLastOnlyOnceTheirFolderIsFlushedAndBytesOnlyOnceTheFileIs) {
    write("data/unflushed name", "x");
    // A bare unlink flushes no folder, so the cut must bring the name back with its bytes.
    ASSERT_EQ(::unlink(native("data/list").c_str()), 0);
    calls->cutPower();
    EXPECT_EQ(contentOf("data/unflushed name"), "<none>");
    EXPECT_EQ(contentOf("data/list"), "old");

    write("data/unflushed bytes", "x");
    // This flush covers the names in the folder only: after the cut the file exists but holds
    // nothing.
    calls->flushFolderPath(native("data"));
    calls->cutPower();
    EXPECT_EQ(contentOf("data/unflushed bytes"), "");

    // A folder whose own names were never flushed comes back empty.
    files.createDirectory(at("new"));
    write("new/inside", "x");
    calls->cutPower();
    EXPECT_TRUE(fs::is_directory(native("new")));
    EXPECT_EQ(itemsIn("new"), 0u);
}

// A read-only word, which no `.hidden` list follows: it lasts only once its
// own item is flushed. The flush of another file, or of the folder that
// holds it, does not make it last (as on btrfs).
TEST_F(PowerCutCallsTest, AWordLastsOnlyOnceItsOwnItemIsFlushed) {
    ASSERT_TRUE(files.setAttributes(at("data/list"), 0x01));
    // Kept before the cut, to compare with the exact text that was stored.
    const std::string readOnly = wordOf("data/list");
    files.replaceFile(at("data/other"), "x");
    calls->flushFolderPath(native("data"));
    calls->cutPower();
    EXPECT_EQ(wordOf("data/list"), "<none>");

    ASSERT_TRUE(files.setAttributes(at("data/list"), 0x01));
    ASSERT_TRUE(files.setAttributes(at("data"), 0x01));
    // A read-only descriptor is enough to flush the item, its attributes included.
    const sys::posix::UniqueFd item(::open(native("data/list").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(calls->flushFile(item.get()), 0);
    calls->cutPower();
    EXPECT_EQ(wordOf("data/list"), readOnly);
    EXPECT_EQ(wordOf("data"), "<none>");

    ASSERT_TRUE(files.setAttributes(at("data"), 0x01));
    // For the folder's own word, the folder is the item to flush.
    calls->flushFolderPath(native("data"));
    calls->cutPower();
    EXPECT_NE(wordOf("data"), "<none>");
}

TEST_F(PowerCutCallsTest, AFaultInsideTheReplaceLeavesTheOldFileWhole) {
    calls->failWrites(native("data/list"), true);
    EXPECT_THROW(files.replaceFile(at("data/list"), "a longer new list"), sys::SystemError);
    calls->failWrites(native("data/list"), false);
    // Write faults are off by now, so this second throw can only come from a later step, the
    // rename.
    calls->failRenames(native("data/list"), true);
    EXPECT_THROW(files.replaceFile(at("data/list"), "a longer new list"), sys::SystemError);
    EXPECT_EQ(contentOf("data/list"), "old");
    // One item means that neither failed attempt left a temporary file behind.
    EXPECT_EQ(itemsIn("data"), 1u);

    calls->failRenames(native("data/list"), false);
    files.replaceFile(at("data/list"), "new");
    EXPECT_EQ(contentOf("data/list"), "new");
}

}  // namespace
