// Against a real NTFS volume through ntfs-3g: the program's words land in
// NTFS's own attributes, the ones Windows reads from $STANDARD_INFORMATION.
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "peer_programs.h"
#include "support/temp_folder.h"
#include "sys/posix/posix_file_system.h"
#include "sys/unicode.h"

namespace {

namespace fs = std::filesystem;

class NtfsPeerTest : public testing::Test {
protected:
    void SetUp() override {
        mkntfs_ = peers::findProgram("mkntfs");
        ntfs3g_ = peers::findProgram("ntfs-3g");
        ntfsinfo_ = peers::findProgram("ntfsinfo");
        umount_ = peers::findProgram("umount");
        // umount_ may stay empty, since unmount() falls back to /bin/umount.
        if (mkntfs_.empty() || ntfs3g_.empty() || ntfsinfo_.empty())
            GTEST_SKIP() << "ntfs-3g's tools are not installed (Debian: ntfs-3g)";
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no usable /dev/fuse: FUSE mounts cannot be made here";
        if (::geteuid() != 0) GTEST_SKIP() << "mounting through FUSE here needs root";

        image_ = (folder.path() / "volume.img").string();
        mountPoint_ = (folder.path() / "mnt").string();
        { std::ofstream{image_}; }
        // resize_file needs an existing file, hence the empty one made just before. -F lets mkntfs
        // format a plain file instead of a block device.
        fs::resize_file(image_, 24 * 1024 * 1024);
        const peers::Finished made = peers::runProgram({mkntfs_, "-F", "-Q", "-q", image_});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        fs::create_directory(mountPoint_);
        // Not detached: the driver stays this test's child, stopped by its pid.
        driver_ = std::make_unique<peers::BackgroundProgram>(
            std::vector<std::string>{ntfs3g_, "-o", "no_detach", image_, mountPoint_},
            (folder.path() / "ntfs-3g.log").string());
        ASSERT_TRUE(driver_->started());
        // Mounted in well under a second when idle; a loaded machine gets 30 s.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The loop also ends when the driver exits or time runs out, so mounted() decides again
        // below. A skip there still reaches TearDown, which stops the driver.
        while (!mounted() && driver_->running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!mounted())
            GTEST_SKIP() << "ntfs-3g could not mount the image (see " << folder.path().string() << "/ntfs-3g.log)";
    }

    void TearDown() override { unmount(); }

    // A mounted volume has a device number of its own, so the mount point differs from the folder
    // around it; before mounting both report the same one. A failed stat counts as not mounted.
    bool mounted() const {
        struct stat mount {
        }, parent{};
        return ::stat(mountPoint_.c_str(), &mount) == 0 && ::stat(folder.path().c_str(), &parent) == 0 &&
               mount.st_dev != parent.st_dev;
    }

    // The test body calls this before ntfsinfo reads the image, and TearDown calls it again; the
    // reset driver_ turns the second call into nothing.
    void unmount() {
        if (!driver_) return;
        if (mounted()) peers::runProgram({umount_.empty() ? "/bin/umount" : umount_, mountPoint_});
        // The driver ends once the volume is unmounted and written back.
        if (!driver_->waitForEnd(std::chrono::seconds(20))) driver_->stop();
        driver_.reset();
    }

    // What ntfsinfo prints as the item's attributes in $STANDARD_INFORMATION.
    std::string standardInformationAttributes(const std::string& path) const {
        const peers::Finished info = peers::runProgram({ntfsinfo_, "-F", path, image_}, {{"LC_ALL", "C.UTF-8"}});
        bool inStandardInformation = false;
        for (const std::string& line : peers::linesOf(info.output)) {
            // Each heading switches the flag on or off, so a "File attributes:" line under a
            // different attribute is passed over.
            if (line.find("Dumping attribute") != std::string::npos)
                inStandardInformation = line.find("$STANDARD_INFORMATION") != std::string::npos;
            const std::size_t at = line.find("File attributes:");
            if (inStandardInformation && at != std::string::npos) {
                // 16 is the length of "File attributes:".
                std::string value = line.substr(at + 16);
                value.erase(0, value.find_first_not_of(" \t"));
                return value;
            }
        }
        // Equals no expected value, so the failed comparison prints ntfsinfo's whole output.
        return "<none in: " + info.output + ">";
    }

    // The value of an extended attribute as it is stored; nothing when the item has none.
    static std::optional<std::string> storedAttribute(const std::string& path, const char* name) {
        char value[256];
        const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
        if (size < 0) return std::nullopt;
        return std::string(value, static_cast<std::size_t>(size));
    }

    support::TempFolder folder;
    std::string mkntfs_, ntfs3g_, ntfsinfo_, umount_;
    std::string image_, mountPoint_;
    std::unique_ptr<peers::BackgroundProgram> driver_;
};

TEST_F(NtfsPeerTest, HiddenAndShownItemsCarryNtfsOwnAttributes) {
    const std::string root = mountPoint_ + "/work";
    fs::create_directory(root);
    // The shown folder starts as 0x06, hidden and system; its list line records it as shown, so
    // the login must turn it to 0x30, directory 0x10 plus archive 0x20.
    peers::playScenario(root, R"(
mkdir "$ROOT/Скрытая папка"
mkfile $ROOT/secret.txt
mkdir $ROOT/shown
setattr $ROOT/shown 0x06
mkdir $DATA
writelist $LIST 500
| $ROOT/shown{FOLDER}
end
start
wait 3000
type secret
key Enter
expect state unlocked
expect attr $ROOT/shown 0x30
drop "$ROOT/Скрытая папка"
key X
drop $ROOT/secret.txt
key X
expect attr "$ROOT/Скрытая папка" 0x16
expect attr $ROOT/secret.txt 0x06
close
)");
    // NTFS's own word, not an extended attribute that Windows would not read.
    EXPECT_LT(::getxattr((root + "/secret.txt").c_str(), "user.DOSATTRIB", nullptr, 0), 0);
    unmount();

    // The scenario saw 0x16 here: directory 0x10, system 0x04, hidden 0x02. The word stored in the
    // attribute comes without the directory bit, which leaves 0x06.
    EXPECT_EQ(standardInformationAttributes("/work/Скрытая папка"), "HIDDEN SYSTEM (0x00000006)");
    EXPECT_EQ(standardInformationAttributes("/work/secret.txt"), "HIDDEN SYSTEM (0x00000006)");
    EXPECT_EQ(standardInformationAttributes("/work/shown"), "ARCHIVE (0x00000020)");
    EXPECT_EQ(standardInformationAttributes("/work/Vevuzo rovi"), "HIDDEN SYSTEM (0x00000006)");
    EXPECT_EQ(standardInformationAttributes("/work/.hidden"), "HIDDEN SYSTEM (0x00000006)");
}

// The machine's calls with a clock that stands still: whatever the machine's
// speed, each call follows the one before it at once, so every answer the
// file system keeps about a volume stands for the whole test.
class StillClockCalls : public sys::posix::PosixCalls {
public:
    std::chrono::steady_clock::time_point now() override { return at_; }

private:
    const std::chrono::steady_clock::time_point at_ = std::chrono::steady_clock::now();
};

// One thread, one file system, items on two volumes in turn: each word goes
// to its own volume's store, never to the store of the volume met just
// before (the folder this test works in, on the system's disk, keeps
// `user.DOSATTRIB`).
TEST_F(NtfsPeerTest, OneThreadWritesEachVolumesWordToItsOwnStore) {
    struct Order {
        const char* name;
        bool ntfsFirst;
    };
    for (const Order order : {Order{"disk-first", false}, Order{"ntfs-first", true}}) {
        SCOPED_TRACE(order.name);
        const std::string onDisk = (folder.path() / (std::string(order.name) + ".txt")).string();
        const std::string onNtfs = mountPoint_ + "/" + order.name + ".txt";
        std::ofstream{onDisk} << "x";
        std::ofstream{onNtfs} << "x";

        StillClockCalls calls;
        sys::posix::PosixFileSystem files(calls);
        const std::vector<std::string> turns = order.ntfsFirst ? std::vector<std::string>{onNtfs, onDisk, onNtfs}
                                                               : std::vector<std::string>{onDisk, onNtfs, onDisk};
        for (const std::string& path : turns) EXPECT_TRUE(files.setAttributes(sys::utf8ToUtf16(path), 0x06)) << path;

        EXPECT_EQ(storedAttribute(onNtfs, "system.ntfs_attrib_be"), std::string("\x00\x00\x00\x06", 4));
        EXPECT_EQ(storedAttribute(onNtfs, "user.DOSATTRIB"), std::nullopt) << "Windows would not read it there";
        EXPECT_EQ(storedAttribute(onDisk, "user.DOSATTRIB"), "0x6");
        EXPECT_EQ(storedAttribute(onDisk, "system.ntfs_attrib_be"), std::nullopt);
    }
}

}  // namespace
