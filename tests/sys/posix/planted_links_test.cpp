// Whoever can write the folder the program writes in may put something at a
// name just before the program opens it: a link at a save's temporary name
// or at the lock's name, or another file over the lock file between its
// open and its lock. Each is planted at exactly that moment, from inside the
// call that opens, by a link owned by another user where root can make one.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/local_users.h"
#include "support/temp_folder.h"
#include "sys/error_text.h"
#include "sys/posix/posix_calls.h"
#include "sys/posix/posix_file_system.h"
#include "sys/posix/unique_fd.h"
#include "sys/unicode.h"

namespace {

namespace fs = std::filesystem;
using sys::posix::UniqueFd;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The machine's calls; the first open of a name that the test picks runs
// the test's plant first, or right after.
class PlantingCalls : public sys::posix::PosixCalls {
public:
    using Plant = std::function<void(int folder, const std::string& name)>;
    std::function<bool(const std::string& name)> picks;
    Plant before;
    Plant after;

    int openIn(int folder, const std::string& name, int flags, mode_t mode) override {
        const bool planting = !planted_ && picks && picks(name);
        if (planting) {
            planted_ = true;
            if (before) before(folder, name);
        }
        const int fd = PosixCalls::openIn(folder, name, flags, mode);
        if (planting && after) after(folder, name);
        return fd;
    }
    bool planted() const { return planted_; }

private:
    bool planted_ = false;
};

class PlantedLinksTest : public testing::Test {
protected:
    // A link of the other user's at the name in the folder, to target.
    void plantLink(int folder, const std::string& name, const fs::path& target) const {
        ASSERT_EQ(::symlinkat(target.c_str(), folder, name.c_str()), 0);
        // As root the link can be his; elsewhere it is the test's own, which O_NOFOLLOW refuses all the same.
        support::giveTo(support::kAnotherUser, (data / name).string());
    }
    std::u16string inData(const std::string& name) const { return sys::utf8ToUtf16((data / name).string()); }

    support::TempFolder root;
    fs::path data = root.path() / "data";
    fs::path outside = root.path() / "the user's file";
    PlantingCalls calls;
    sys::posix::PosixFileSystem files{calls};

    void SetUp() override {
        fs::create_directory(data);
        std::ofstream(outside, std::ios::binary) << "the user's own";
    }
};

TEST_F(PlantedLinksTest, ALinkAtTheSavesTemporaryNameIsNeitherFollowedNorReplaced) {
    calls.picks = [](const std::string& name) { return name.starts_with(".list.deduvuvu-"); };
    calls.before = [&](int folder, const std::string& name) { plantLink(folder, name, outside); };
    files.replaceFile(inData("list"), "new list");

    ASSERT_TRUE(calls.planted());
    EXPECT_EQ(contentOf(outside), "the user's own");
    EXPECT_EQ(contentOf(data / "list"), "new list");
    EXPECT_FALSE(fs::is_symlink(data / "list"));
}

TEST_F(PlantedLinksTest, ALinkAtTheLocksNameIsRefusedAndMakesNoFileWhereItPoints) {
    const fs::path pointed = root.path() / "made through the link";
    calls.picks = [](const std::string& name) { return name == "Lock KZ.ini"; };
    calls.before = [&](int folder, const std::string& name) { plantLink(folder, name, pointed); };
    const sys::LockAttempt attempt = files.lockFile(inData("Lock KZ.ini"));

    ASSERT_TRUE(calls.planted());
    EXPECT_EQ(attempt.lock, nullptr);
    EXPECT_FALSE(attempt.heldElsewhere);
    EXPECT_FALSE(attempt.noLocks);
    EXPECT_EQ(attempt.reason, sys::kLinkRefusedReason);
    EXPECT_FALSE(fs::exists(fs::symlink_status(pointed)));
}

// The lock must hold the file the name holds, or a second program that
// opens the name would lock it too.
TEST_F(PlantedLinksTest, ALockFileReplacedBetweenItsOpenAndItsLockIsLockedAnew) {
    calls.picks = [](const std::string& name) { return name == "Lock KZ.ini"; };
    calls.after = [&](int folder, const std::string& name) {
        std::ofstream(data / "replacement") << "";
        ASSERT_EQ(::renameat(folder, "replacement", folder, name.c_str()), 0);
    };
    const sys::LockAttempt attempt = files.lockFile(inData("Lock KZ.ini"));

    ASSERT_TRUE(calls.planted());
    ASSERT_NE(attempt.lock, nullptr);
    const UniqueFd second(::open((data / "Lock KZ.ini").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(second.valid());
    EXPECT_NE(::flock(second.get(), LOCK_EX | LOCK_NB), 0) << "a second program got the lock";
    EXPECT_TRUE(attempt.lock->stillHeld());
}

}  // namespace
