// Against GLib, which the Linux desktop's file managers and file choosers
// use: what the program hides is hidden there too, what it shows is not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "peer_programs.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class GioPeerTest : public testing::Test {
protected:
    void SetUp() override {
        gio_ = peers::findProgram("gio");
        if (gio_.empty()) GTEST_SKIP() << "gio is not installed (Debian: libglib2.0-bin)";
    }

    // Whether GLib reports the item hidden; "missing" when it cannot tell.
    std::string isHidden(const std::string& path) const {
        const peers::Finished info =
            peers::runProgram({gio_, "info", "-a", "standard::is-hidden", path}, {{"LC_ALL", "C.UTF-8"}});
        if (info.exitCode != 0) return "missing: " + info.output;
        for (const std::string& line : peers::linesOf(info.output))
            if (line.find("standard::is-hidden: TRUE") != std::string::npos) return "TRUE";
        return "not hidden";
    }

    support::TempFolder folder;
    std::string gio_;
};

TEST_F(GioPeerTest, WhatTheProgramHidesTheDesktopHidesAndWhatItShowsItShows) {
    const std::string root = folder.path().string();
    fs::create_directories(root + "/items");
    // Listed by someone else before: stays listed.
    std::ofstream(root + "/items/.hidden") << "someone else's\n";
    fs::create_directory(root + "/items/someone else's");
    peers::playScenario(root, R"(
mkdir "$ROOT/items/Личная папка"
mkfile "$ROOT/items/заметки.txt"
mkdir $ROOT/items/shown
mkfile $ROOT/items/was-hidden.txt
setattr $ROOT/items/was-hidden.txt 0x06
mkdir $DATA
writelist $LIST 500
| $ROOT/items/was-hidden.txt{FILE}
| $ROOT/items/shown{FOLDER}
end
start
wait 3000
type secret
key Enter
expect state unlocked
drop "$ROOT/items/Личная папка"
key X
drop "$ROOT/items/заметки.txt"
key X
close
)");
    EXPECT_EQ(isHidden(root + "/items/Личная папка"), "TRUE");
    EXPECT_EQ(isHidden(root + "/items/заметки.txt"), "TRUE");
    EXPECT_EQ(isHidden(root + "/Vevuzo rovi"), "TRUE");
    EXPECT_EQ(isHidden(root + "/items/someone else's"), "TRUE");
    EXPECT_EQ(isHidden(root + "/items/shown"), "not hidden");
    EXPECT_EQ(isHidden(root + "/items/was-hidden.txt"), "not hidden");

    // Shown again by the program: in view on the desktop again.
    peers::playScenario(root, R"(
start
wait 3000
type secret
key Enter
select 2
key Z
close
)");
    EXPECT_EQ(isHidden(root + "/items/Личная папка"), "not hidden");
    EXPECT_EQ(isHidden(root + "/items/заметки.txt"), "TRUE");
    EXPECT_EQ(isHidden(root + "/items/someone else's"), "TRUE");
}

}  // namespace
