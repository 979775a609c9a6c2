// A real volume mounted at a folder that stays when it is unmounted, as a
// stick's mount point named in /etc/fstab: the items on it are away while it
// is out, not gone, so their lines and recorded hides stay; the folder a
// user emptied beside it still loses its lines. The program reads a fixture
// fstab that names the mount point, and the kernel's own mount table.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "peer_programs.h"
#include "storage/recovery_record.h"
#include "support/temp_folder.h"
#include "sys/posix/posix_calls.h"
#include "sys/posix/posix_file_system.h"
#include "sys/unicode.h"

namespace {

namespace fs = std::filesystem;

// The machine's calls, with /etc/fstab replaced by a fixture's text.
class FixtureFstab : public sys::posix::PosixCalls {
public:
    explicit FixtureFstab(std::string text) : text_(std::move(text)) {}
    std::optional<std::string> readSystemFile(const std::string& path, std::size_t maxBytes) override {
        if (path == "/etc/fstab") return text_;
        return PosixCalls::readSystemFile(path, maxBytes);
    }

private:
    std::string text_;
};

class MountPointPeerTest : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a volume needs root";
        mkfs_ = peers::findProgram("mkfs.ext4");
        mount_ = peers::findProgram("mount");
        umount_ = peers::findProgram("umount");
        if (mkfs_.empty() || mount_.empty() || umount_.empty())
            GTEST_SKIP() << "mkfs.ext4, mount or umount is not installed (Debian: e2fsprogs, mount)";
        image_ = (folder.path() / "stick.img").string();
        usb_ = (folder.path() / "usb").string();
        hand_ = (folder.path() / "hand").string();
        fs::create_directories(folder.path() / "work");
        fs::create_directories(usb_);
        fs::create_directories(hand_);
        { std::ofstream{image_}; }
        fs::resize_file(image_, 8 * 1024 * 1024);
        const peers::Finished made = peers::runProgram({mkfs_, "-q", "-F", image_});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        const peers::Finished mounted = peers::runProgram({mount_, "-o", "loop", image_, usb_});
        if (mounted.exitCode != 0) GTEST_SKIP() << "the image cannot be mounted on a loop device: " << mounted.output;
    }

    void TearDown() override {
        for (const std::string& point : {usb_, hand_})
            if (!point.empty() && mountedAt(point)) peers::runProgram({umount_, point});
    }

    static bool mountedAt(const std::string& point) {
        struct stat folderInfo {};
        struct stat above {};
        return ::stat(point.c_str(), &folderInfo) == 0 && ::stat((point + "/..").c_str(), &above) == 0 &&
               folderInfo.st_dev != above.st_dev;
    }
    void run(const std::vector<std::string>& argv) {
        const peers::Finished done = peers::runProgram(argv);
        ASSERT_EQ(done.exitCode, 0) << done.output;
    }
    std::vector<std::u16string> recordOnDisk() const {
        std::ifstream in(folder.path() / "work" / "Vevuzo rovi" / "Recovery KZ.ini", std::ios::binary);
        return storage::decodeRecoveryRecord(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    support::TempFolder folder;
    std::string mkfs_, mount_, umount_;
    std::string image_, usb_, hand_;
};

TEST_F(MountPointPeerTest, ItemsOnAVolumeThatIsOutKeepTheirLinesAndHidesUntilItIsBack) {
    FixtureFstab calls("/dev/sdb1 " + usb_ + " ext4 noauto,user 0 0\n");
    const std::string work = (folder.path() / "work").string();
    {
        sys::posix::PosixFileSystem files(calls);
        peers::playScenario(work, R"(
mkdir )" + usb_ + R"(/photos
mkfile )" + usb_ + R"(/notes.txt
mkdir )" + usb_ + R"(/later
mkdir $ROOT/emptied/old
start
wait 3000
type secret
key Enter
drop )" + usb_ + R"(/photos
key X
drop )" + usb_ + R"(/notes.txt
key X
drop $ROOT/emptied/old
key X
key F5
drop )" + usb_ + R"(/later
key X
kill
)",
                            files);
    }
    // The stick goes out; its mount point stays, an empty folder. The user
    // empties the other folder.
    run({umount_, usb_});
    fs::remove_all(folder.path() / "work" / "emptied" / "old");
    {
        sys::posix::PosixFileSystem files(calls);
        peers::playScenario(work, R"(
start
wait 3000
type secret
key Enter
expect state unlocked
expect lines
| )" + usb_ + R"(/photos{FOLDER-HIDDEN}
| )" + usb_ + R"(/notes.txt{FILE-HIDDEN}
end
close
)",
                            files);
    }
    EXPECT_EQ(recordOnDisk(),
              std::vector<std::u16string>{sys::utf8ToUtf16(usb_) + u"/later" + std::u16string(u"  ПАПКА СКРЫТА")});
    // Back: every item still listed, or listed again from the record, and hidden.
    run({mount_, "-o", "loop", image_, usb_});
    {
        sys::posix::PosixFileSystem files(calls);
        peers::playScenario(work, R"(
start
wait 3000
type secret
key Enter
expect lines
| )" + usb_ + R"(/photos{FOLDER-HIDDEN}
| )" + usb_ + R"(/notes.txt{FILE-HIDDEN}
| )" + usb_ + R"(/later{FOLDER-HIDDEN}
end
expect attr )" + usb_ + R"(/photos 0x16
expect attr )" + usb_ + R"(/notes.txt 0x06
expect attr )" + usb_ + R"(/later 0x16
close
)",
                            files);
    }
}

// A mount point made by hand and named nowhere counts while the program that
// saw it mounted runs: undo after the volume left keeps the lines. A new run
// never saw it and takes the empty folder for one the user emptied.
TEST_F(MountPointPeerTest, AMountPointMadeByHandCountsForTheRunThatSawItMounted) {
    run({mount_, "-t", "tmpfs", "-o", "size=1m", "tmpfs", hand_});
    FixtureFstab calls("");
    const std::string work = (folder.path() / "work").string();
    sys::posix::PosixFileSystem files(calls);
    peers::playScenario(work, R"(
mkdir )" + hand_ + R"(/photos
start
wait 3000
type secret
key Enter
drop )" + hand_ + R"(/photos
key X
key F5
close
start
wait 3000
type secret
key Enter
expect lines
| )" + hand_ + R"(/photos{FOLDER-HIDDEN}
end
close
)",
                        files);
    run({umount_, hand_});
    peers::playScenario(work, R"(
start
wait 3000
type secret
key Enter
click mmuv
click mmo
expect lines
| )" + hand_ + R"(/photos{FOLDER-HIDDEN}
end
close
)",
                        files);
    sys::posix::PosixFileSystem newRun(calls);
    peers::playScenario(work, R"(
start
wait 3000
type secret
key Enter
expect lines
end
close
)",
                        newRun);
}

}  // namespace
