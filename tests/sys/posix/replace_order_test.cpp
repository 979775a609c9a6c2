// The order that makes a replace last through a power cut: the bytes written,
// the file flushed, the rename, the folder flushed; a new folder's name
// flushed in its parent, and a deletion in its folder.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sys/posix/file_io.h"
#include "sys/posix/posix_calls.h"
#include "sys/posix/posix_file_system.h"
#include "sys/unicode.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<none>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The machine's calls, each step written down with what the disk held at
// that moment: the file's bytes when it is flushed, the target's when it is
// renamed onto.
class RecordingCalls : public sys::posix::PosixCalls {
public:
    int writeSome(int fd, std::string_view bytes, std::size_t& written) override {
        if (steps.empty() || steps.back() != "write") steps.push_back("write");
        return PosixCalls::writeSome(fd, bytes, written);
    }
    int flushFile(int fd) override {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        flushedPath = fs::read_symlink(path).string();
        steps.push_back("flush file holding \"" + contentOf(path) + "\"");
        return PosixCalls::flushFile(fd);
    }
    int renameItem(int folder, const std::string& from, const std::string& to) override {
        const fs::path in = fs::read_symlink("/proc/self/fd/" + std::to_string(folder));
        steps.push_back(
            std::string((in / from).string() == flushedPath ? "rename the flushed file" : "rename another file") +
            " onto a file holding \"" + contentOf((in / to).string()) + "\"");
        return PosixCalls::renameItem(folder, from, to);
    }
    int flushFolder(int fd) override {
        const fs::path folder = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
        steps.push_back("flush folder " + folder.filename().string());
        namesAtFolderFlush.clear();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            namesAtFolderFlush.push_back(entry.path().filename().string());
        return PosixCalls::flushFolder(fd);
    }

    std::vector<std::string> steps;
    std::string flushedPath;
    std::vector<std::string> namesAtFolderFlush;  // what the folder held at its latest flush
};

class ReplaceOrderTest : public testing::Test {
protected:
    std::string native(const std::string& name) const { return (folder.path() / name).string(); }

    support::TempFolder folder;
    RecordingCalls calls;
    sys::posix::PosixFileSystem files{calls};
};

TEST_F(ReplaceOrderTest, AReplaceWritesFlushesRenamesThenFlushesTheFolder) {
    fs::create_directory(native("data"));
    std::ofstream(native("data/list"), std::ios::binary) << "old";

    files.replaceFile(sys::utf8ToUtf16(native("data/list")), "new");

    EXPECT_EQ(calls.steps,
              (std::vector<std::string>{"write", "flush file holding \"new\"",
                                        "rename the flushed file onto a file holding \"old\"", "flush folder data"}));
    EXPECT_EQ(contentOf(native("data/list")), "new");
}

TEST_F(ReplaceOrderTest, ANewFileIsFlushedBeforeItsNameAppears) {
    fs::create_directory(native("data"));

    files.replaceFile(sys::utf8ToUtf16(native("data/password")), "hash");

    EXPECT_EQ(calls.steps, (std::vector<std::string>{"write", "flush file holding \"hash\"",
                                                     "rename the flushed file onto a file holding \"<none>\"",
                                                     "flush folder data"}));
}

TEST_F(ReplaceOrderTest, ANewFolderIsFlushedInItsParent) {
    fs::create_directory(native("work"));

    files.createDirectory(sys::utf8ToUtf16(native("work/data")));

    EXPECT_EQ(calls.steps, std::vector<std::string>{"flush folder work"});
    EXPECT_TRUE(fs::is_directory(native("work/data")));
}

// An empty list is kept as no file: its deletion must last as a save does.
TEST_F(ReplaceOrderTest, ADeletionIsFlushedInItsFolderOnceMade) {
    fs::create_directory(native("data"));
    std::ofstream(native("data/list"), std::ios::binary) << "old";

    ASSERT_TRUE(files.deleteFile(sys::utf8ToUtf16(native("data/list"))));

    EXPECT_EQ(calls.steps, std::vector<std::string>{"flush folder data"});
    EXPECT_TRUE(calls.namesAtFolderFlush.empty());
}

// The desktop's hidden lists are mended by the next pass, so they go without
// the folder's flush; their bytes are still flushed before the rename.
TEST_F(ReplaceOrderTest, AReplaceWithoutTheFolderFlushStillFlushesTheFileFirst) {
    sys::posix::ReplaceSteps steps;
    steps.flushFolder = false;

    ASSERT_TRUE(sys::posix::replaceAtomically(calls, native(".hidden"), "a\n", steps));

    EXPECT_EQ(calls.steps, (std::vector<std::string>{"write", "flush file holding \"a\n\"",
                                                     "rename the flushed file onto a file holding \"<none>\""}));
}

}  // namespace
