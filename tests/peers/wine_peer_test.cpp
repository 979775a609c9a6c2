// Against Wine: Windows programs run under Wine see what the Linux program
// hid as SYSTEM and HIDDEN. Run by the Windows test stage, in the Wine
// prefix it prepares (WINEPREFIX, WINE64); elsewhere it says why it skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "peer_programs.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The Windows path of a Linux one, through Wine's drive Z:.
std::string windowsPath(const std::string& path) {
    std::string windows = "Z:" + path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return windows;
}

class WinePeerTest : public testing::Test {
protected:
    void SetUp() override {
        const char* prefix = std::getenv("WINEPREFIX");
        const char* wine = std::getenv("WINE64");
        wine_ = wine && *wine ? wine : "/usr/lib/wine/wine64";
        if (!prefix || !fs::is_directory(fs::path(prefix) / "drive_c"))
            GTEST_SKIP() << "no Wine session: the Windows test stage runs this test in its prefix "
                            "(scripts/test.d/30-windows.sh)";
        if (::access(wine_.c_str(), X_OK) != 0) GTEST_SKIP() << wine_ << " is not there (Debian: wine64)";
    }

    // The flag letters Wine's attrib prints before the path.
    std::string attribFlags(const std::string& path) const {
        const std::string target = windowsPath(path);
        const peers::Finished listed =
            peers::runProgram({wine_, "cmd", "/c", "attrib", target}, {{"WINEDEBUG", "-all"}, {"LC_ALL", "C.UTF-8"}});
        for (const std::string& line : peers::linesOf(listed.output)) {
            const std::size_t at = line.find(target);
            if (at != std::string::npos) return line.substr(0, at);
        }
        return "<not listed: " + listed.output + ">";
    }

    support::TempFolder folder;
    std::string wine_;
};

TEST_F(WinePeerTest, AttribSeesWhatTheLinuxProgramHidAsSystemAndHidden) {
    const std::string root = folder.path().string();
    peers::playScenario(root, R"(
mkdir $ROOT/Hidden-folder
mkfile $ROOT/hidden-file.txt
mkfile $ROOT/plain.txt
start
wait 3000
type secret
key Enter
drop $ROOT/Hidden-folder
key X
drop $ROOT/hidden-file.txt
key X
close
)");
    for (const char* name : {"Hidden-folder", "hidden-file.txt", "Vevuzo rovi"}) {
        const std::string flags = attribFlags(root + "/" + name);
        std::cout << "attrib " << name << ": \"" << flags << "\"\n";
        EXPECT_NE(flags.find('S'), std::string::npos) << name << ": " << flags;
        EXPECT_NE(flags.find('H'), std::string::npos) << name << ": " << flags;
    }
    const std::string plain = attribFlags(root + "/plain.txt");
    EXPECT_EQ(plain.find('H'), std::string::npos) << plain;
}

}  // namespace
