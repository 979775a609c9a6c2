// Against a real Samba server: what the program hides, a Windows client of
// the share sees hidden; what such a client hides, the program reads as
// hidden; and the program's writes keep what Samba keeps beside the word.
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "peer_programs.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class SambaPeerTest : public testing::Test {
protected:
    void SetUp() override {
        smbd_ = peers::findProgram("smbd");
        smbclient_ = peers::findProgram("smbclient");
        if (smbd_.empty() || smbclient_.empty())
            GTEST_SKIP() << "smbd or smbclient is not installed (Debian: samba, smbclient)";
        if (::geteuid() != 0) GTEST_SKIP() << "the throw-away share serves root's files: run as root";

        for (const char* name : {"share", "private", "lock", "state", "pid", "cache", "ncalrpc", "log"})
            fs::create_directory(folder.path() / name);
        port_ = peers::freeLoopbackPort();
        ASSERT_GT(port_, 0);
        const std::string base = folder.path().string();
        const std::string config = base + "/smb.conf";
        std::ofstream(config)
            << "[global]\n"
            << "  smb ports = " << port_ << "\n"
            << "  interfaces = 127.0.0.1\n  bind interfaces only = yes\n"
            << "  private dir = " << base << "/private\n  lock directory = " << base << "/lock\n"
            << "  state directory = " << base << "/state\n  pid directory = " << base << "/pid\n"
            << "  cache directory = " << base << "/cache\n  ncalrpc dir = " << base << "/ncalrpc\n"
            << "  log file = " << base << "/log/log.%m\n"
            << "  server role = standalone server\n  map to guest = Bad User\n  guest account = root\n"
            << "  load printers = no\n  printcap name = /dev/null\n  disable spoolss = yes\n"
            << "[share]\n  path = " << base << "/share\n"
            << "  guest ok = yes\n  read only = no\n  force user = root\n";
        server_ = std::make_unique<peers::BackgroundProgram>(
            std::vector<std::string>{smbd_, "-s", config, "-D", "--foreground", "--no-process-group"},
            base + "/log/smbd.out");
        ASSERT_TRUE(server_->started());
        // Ready once a client gets an answer.
        // Answers in about a second when idle; a loaded machine gets 60 s.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (client("ls").exitCode == 0) return;
            if (!server_->running()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        GTEST_SKIP() << "smbd did not start on 127.0.0.1:" << port_ << ": " << client("ls").output;
    }

    void TearDown() override {
        if (server_) server_->stop();
    }

    std::string share() const { return (folder.path() / "share").string(); }

    peers::Finished client(const std::string& commands) const {
        return peers::runProgram({smbclient_, "//127.0.0.1/share", "-p", std::to_string(port_), "-N", "-c", commands},
                                 {{"LC_ALL", "C.UTF-8"}});
    }
    // The value of one "name: value" line of `allinfo` for the item.
    std::string allinfo(const std::string& name, const std::string& field) const {
        const peers::Finished info = client("allinfo \"" + name + "\"");
        for (const std::string& line : peers::linesOf(info.output)) {
            if (line.rfind(field + ":", 0) != 0) continue;
            std::string value = line.substr(field.size() + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            return value;
        }
        return "<no " + field + " in: " + info.output + ">";
    }
    std::string storedRecord(const std::string& name) const {
        char value[256];
        const ssize_t size = ::getxattr((share() + "/" + name).c_str(), "user.DOSATTRIB", value, sizeof value);
        return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
    }

    support::TempFolder folder;
    std::string smbd_;
    std::string smbclient_;
    int port_ = -1;
    std::unique_ptr<peers::BackgroundProgram> server_;
};

TEST_F(SambaPeerTest, WhatTheProgramHidesAClientOfTheShareSeesHidden) {
    peers::playScenario(share(), R"(
mkdir "$ROOT/Скрытая папка"
mkfile $ROOT/secret.txt
mkfile $ROOT/plain.txt
start
wait 3000
type secret
key Enter
drop "$ROOT/Скрытая папка"
key X
drop $ROOT/secret.txt
key X
drop $ROOT/plain.txt
close
)");
    EXPECT_EQ(allinfo("Скрытая папка", "attributes"), "HSD (16)");
    EXPECT_EQ(allinfo("secret.txt", "attributes"), "HS (6)");
    EXPECT_EQ(allinfo("Vevuzo rovi", "attributes"), "HSD (16)");
    // The desktop's list is kept out of the clients' sight as well.
    EXPECT_EQ(allinfo(".hidden", "attributes"), "HS (6)");
    EXPECT_EQ(allinfo("plain.txt", "attributes").find('H'), std::string::npos);
}

TEST_F(SambaPeerTest, WhatAClientHidesTheProgramReadsAsHiddenAndShowsWhenItsLineSaysShown) {
    peers::playScenario(share(), R"(
mkdir $ROOT/shared
mkfile $ROOT/shared/report.txt
mkdir $ROOT/shared/photos
)");
    // A creation time that only Samba's record holds (the disk's own birth
    // time is today's), then hidden and system.
    const peers::Finished set = client(
        "utimes shared/report.txt 2001:02:03-04:05:06 -1 -1 -1; utimes shared/photos 2001:02:03-04:05:06 -1 -1 -1;"
        "setmode shared/report.txt +sh; setmode shared/photos +sh");
    ASSERT_EQ(set.exitCode, 0) << set.output;
    // Samba's own binary record, version 5, with the creation time it keeps.
    const std::string record = storedRecord("shared/photos");
    ASSERT_EQ(record.size(), 24u);
    EXPECT_EQ(record.substr(0, 16),
              std::string("\x00\x00\x05\x00\x05\x00\x00\x00\x11\x00\x00\x00\x16\x00\x00\x00", 16));
    const std::string folderCreated = allinfo("shared/photos", "create_time");
    const std::string fileCreated = allinfo("shared/report.txt", "create_time");
    ASSERT_NE(folderCreated.find("2001"), std::string::npos) << folderCreated;
    ASSERT_NE(fileCreated.find("2001"), std::string::npos) << fileCreated;
    ASSERT_EQ(allinfo("shared/photos", "attributes"), "HSD (16)");

    // The lines record both as shown: the login shows them again.
    peers::playScenario(share(), R"(
expect attr $ROOT/shared/photos 0x16
expect attr $ROOT/shared/report.txt 0x06
mkdir $DATA
writelist $LIST 500
| $ROOT/shared/photos{FOLDER}
| $ROOT/shared/report.txt{FILE}
end
start
wait 3000
type secret
key Enter
expect state unlocked
expect attr $ROOT/shared/photos 0x30
expect attr $ROOT/shared/report.txt 0x20
)");
    EXPECT_EQ(allinfo("shared/photos", "attributes"), "DA (30)");
    EXPECT_EQ(allinfo("shared/report.txt", "attributes"), "A (20)");
    // Written back in Samba's own record: the creation time stays.
    EXPECT_EQ(storedRecord("shared/photos").substr(0, 4), std::string("\x00\x00\x05\x00", 4));
    EXPECT_EQ(allinfo("shared/photos", "create_time"), folderCreated);
    EXPECT_EQ(allinfo("shared/report.txt", "create_time"), fileCreated);
}

}  // namespace
