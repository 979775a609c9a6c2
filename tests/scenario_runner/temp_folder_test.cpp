// The scenarios' $ROOT goes at the end with everything the program and the
// scenario left in it, whatever the names: on Windows names that Win32's
// clean-up would change (a trailing dot or space, a device name) and paths
// past MAX_PATH are reached through their exact, prefixed form.
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/host.h"

namespace {

namespace fs = std::filesystem;

TEST(TempFolder, GoesWithEveryItemWhateverItsName) {
    std::string root;
    {
        support::TempFolder folder;
        root = folder.utf8();
        const std::string base = folder.utf8();
        const std::string deep = base + "/" + std::string(120, 'd') + "/" + std::string(120, 'e');
        for (const std::string& item : {base + "/a.", base + "/b ", base + "/CON", base + "/a./NUL", deep})
            fs::create_directories(support::diskPath(item));
        for (const std::string& file : {base + "/doc.txt.", base + "/nul.txt", deep + "/" + std::string(40, 'f')}) {
            std::ofstream(support::diskPath(file)) << "x";
            ASSERT_TRUE(fs::exists(support::diskPath(file))) << file;
        }
        ASSERT_TRUE(fs::is_directory(support::diskPath(base + "/a./NUL")));
    }
    std::error_code error;
    std::string left;
    for (auto it = fs::recursive_directory_iterator(support::diskPath(root), error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        left += " " + it->path().filename().string();
    EXPECT_FALSE(fs::exists(support::diskPath(root), error)) << root << " still holds:" << left;
}

}  // namespace
