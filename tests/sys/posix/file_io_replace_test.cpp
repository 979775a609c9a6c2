// The replace's temporary file: beside the target under a name nobody can
// foresee, created only if new, never through a link.
#include "sys/posix/file_io.h"
#include "sys/posix/posix_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReplaceAtomically, EachReplaceWritesATemporaryUnderANameNobodyCanForesee) {
    support::TempFolder folder;
    const std::string target = (folder.path() / "Vevuzo rovi KZ.ini").string();
    std::vector<std::string> temporaries;
    sys::posix::ReplaceSteps steps;
    steps.beforeRename = [&](int fd) {
        const fs::path temporaryPath = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
        temporaries.push_back(temporaryPath.filename().string());
        // Standing beside the target, a regular file and no link.
        EXPECT_EQ(fs::path(temporaryPath).parent_path(), folder.path());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temporaryPath)));
        return 0;
    };
    for (const char* content : {"first", "second"})
        ASSERT_TRUE(sys::posix::replaceAtomically(sys::posix::systemCalls(), target, content, steps));

    ASSERT_EQ(temporaries.size(), 2u);
    const std::regex scheme(R"(\.Vevuzo rovi KZ\.ini\.deduvuvu-[A-Za-z0-9]{6})");
    for (const std::string& name : temporaries) EXPECT_TRUE(std::regex_match(name, scheme)) << name;
    EXPECT_NE(temporaries[0], temporaries[1]);
    EXPECT_EQ(contentOf(target), "second");
}

// A link someone put at the target's name is replaced, not written through:
// what it pointed to stays as it was.
TEST(ReplaceAtomically, ALinkAtTheTargetIsReplacedNotFollowed) {
    support::TempFolder folder;
    const fs::path elsewhere = folder.path() / "elsewhere.txt";
    std::ofstream(elsewhere) << "someone else's";
    const fs::path target = folder.path() / "Vevuzo rovi KZ.ini";
    fs::create_symlink(elsewhere, target);

    ASSERT_TRUE(sys::posix::replaceAtomically(sys::posix::systemCalls(), target.string(), "ours"));

    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(contentOf(target), "ours");
    EXPECT_EQ(contentOf(elsewhere), "someone else's");
}

}  // namespace
