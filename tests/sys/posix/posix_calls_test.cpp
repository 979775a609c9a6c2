// The machine's own attribute calls behind the seam that the store tests
// fake: they reach the item, and with Links::Refuse never what a link at
// its name points to. Needs user extended attributes in the temporary folder.
#include "sys/posix/posix_calls.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "sys/posix/unique_fd.h"
#include "support/temp_folder.h"

namespace {

using sys::posix::Links;
// Linux lets a file's owner write attributes in the "user." namespace without privileges, but
// keeps them only on regular files and folders, so a link can hold none.
constexpr const char* kName = "user.DOSATTRIB";

class PosixCallsTest : public testing::Test {
protected:
    void SetUp() override {
        std::ofstream{native("file")};
        // Set with the raw system call, so a folder without such attributes skips the tests
        // instead of failing them. Length 4 leaves out the terminating NUL.
        if (::setxattr(native("file").c_str(), kName, "0x20", 4, 0) != 0)
            GTEST_SKIP() << "the temporary folder keeps no user extended attributes here: " << std::strerror(errno);
        ASSERT_EQ(::symlink(native("file").c_str(), native("link").c_str()), 0);
    }
    std::string native(const std::string& name) const { return (folder.path() / name).string(); }
    // A negative size is a negated errno and comes back as its text in angle brackets, so a failed
    // read can't pass for a stored value.
    std::string valueOf(const std::string& name) {
        char value[64];
        const long size = calls.getExtendedAttribute(native(name), kName, value, sizeof value, Links::Refuse);
        return size < 0 ? "<" + std::string(std::strerror(static_cast<int>(-size))) + ">"
                        : std::string(value, static_cast<std::size_t>(size));
    }

    support::TempFolder folder;
    sys::posix::PosixCalls calls;
};

TEST_F(PosixCallsTest, AWriteByNameReachesTheItemAndALinkOnlyWhenItMayBeFollowed) {
    EXPECT_EQ(calls.setExtendedAttribute(native("file"), kName, "0x6", 3, Links::Refuse), 0);
    // The shorter value replaces "0x20" whole; overwriting only its first three bytes would have
    // left "0x60".
    EXPECT_EQ(valueOf("file"), "0x6");
    // The link itself keeps no user attributes: refused, and the file untouched.
    EXPECT_EQ(calls.setExtendedAttribute(native("link"), kName, "0x27", 4, Links::Refuse), EPERM);
    char value[64];
    // Following the link would have returned 3, the size of the file's "0x6".
    EXPECT_EQ(calls.getExtendedAttribute(native("link"), kName, value, sizeof value, Links::Refuse), -ENODATA);
    EXPECT_EQ(valueOf("file"), "0x6");
    EXPECT_EQ(calls.setExtendedAttribute(native("link"), kName, "0x27", 4, Links::Follow), 0);
    EXPECT_EQ(calls.getExtendedAttribute(native("link"), kName, value, sizeof value, Links::Follow), 4);
    EXPECT_EQ(valueOf("file"), "0x27");
}

TEST_F(PosixCallsTest, AWriteOnTheOpenItemReachesIt) {
    // Read-only is enough: setting an attribute depends on permission to the file, not on the
    // descriptor's write mode.
    const sys::posix::UniqueFd fd(::open(native("file").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    EXPECT_EQ(calls.setOpenExtendedAttribute(fd.get(), kName, "0x6", 3), 0);
    char value[64];
    // Must stop here on failure, since the next check reads three bytes of a buffer that only a
    // successful call fills.
    ASSERT_EQ(calls.getOpenExtendedAttribute(fd.get(), kName, value, sizeof value), 3);
    EXPECT_EQ(std::string(value, 3), "0x6");
    EXPECT_EQ(valueOf("file"), "0x6");
    // An absent attribute is an error, distinct from size 0 for an empty one.
    EXPECT_EQ(calls.getOpenExtendedAttribute(fd.get(), "user.none", value, sizeof value), -ENODATA);
}

}  // namespace
