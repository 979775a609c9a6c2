// The mount tables as the system writes them, and the rule built on them: a
// folder lies on a volume that is away when it, or a folder above it, is a
// mount point the system names (or that was seen mounted) with nothing
// mounted on it now. The tables are fixture text handed through the calls;
// the folders are real, as links are resolved on the disk.
#include "sys/posix/mount_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "sys/posix/mount_tables.h"

namespace {

namespace fs = std::filesystem;
using sys::posix::FolderEntry;
using Points = std::vector<std::string>;

TEST(FstabMountPoints, TheSecondFieldOfEachEntryWithItsEscapesUndone) {
    const std::string fstab =
        "# /etc/fstab: static file system information.\n"
        "UUID=0a1b / ext4 errors=remount-ro 0 1\n"
        "\n"
        "   # an indented comment\n"
        "UUID=2c3d none swap sw 0 0\n"
        "/dev/sdb1\t/mnt/usb\tvfat\tnoauto,user\t0\t0\n"
        "LABEL=Фото /media/Мои\\040фото/ auto noauto 0 0\r\n"
        "server:/export //mnt//share nfs defaults 0 0\n"
        "/swapfile /swap swap defaults 0 0\n"
        "tmpfs relative tmpfs defaults 0 0\n"
        "onefield\n"
        "/dev/sdc1 /mnt/back\\134slash ext4 noauto";
    EXPECT_EQ(sys::posix::fstabMountPoints(fstab),
              (Points{"/", "/mnt/usb", "/media/Мои фото", "/mnt/share", "/mnt/back\\slash"}));
}

TEST(MountedPoints, WhatHoldsAVolumeNowAndNotAnAutomountAlone) {
    const std::string mountinfo =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "36 22 0:32 / /mnt/usb rw,relatime shared:9 - autofs systemd-1 rw,fd=47\n"
        "40 22 0:33 / /mnt/disk rw,relatime shared:10 - autofs systemd-1 rw,fd=48\n"
        "41 40 8:17 / /mnt/disk rw,relatime shared:11 master:3 - ext4 /dev/sdb1 rw\n"
        "42 22 8:33 / /media/my\\040stick rw,nosuid - vfat /dev/sdc1 rw\n"
        "43 22 0:40 /sub /mnt/bound rw - ext4 /dev/sda1 rw\n"
        "broken line\n";
    EXPECT_EQ(sys::posix::mountedPoints(mountinfo), (Points{"/", "/mnt/disk", "/media/my stick", "/mnt/bound"}));
}

// The names as `systemd-escape --path` writes them, and names it would not
// have written.
TEST(UnitMountPoint, TheFolderTheUnitsNameEscapes) {
    struct Case {
        const char* unit;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"mnt-usb.mount", "/mnt/usb"},
        {"media-my\\x2dstick.automount", "/media/my-stick"},
        {"-.mount", "/"},
        {"mnt-a\\x20b-\\xd0\\x9f\\xd0\\xb0\\xd0\\xbf\\xd0\\xba\\xd0\\xb0-.x.mount", "/mnt/a b/Папка/.x"},
        {"\\x2emnt.mount", "/.mnt"},
        {"MNT-Usb:1_2.mount", "/MNT/Usb:1_2"},
        {"home-u-\\x2Dx.mount", "/home/u/-x"},
        {"home-u-\\X2Dx.mount", std::nullopt},
        {"mnt-usb.service", std::nullopt},
        {"mnt-usb.mount.d", std::nullopt},
        {"mnt-usb@.mount", std::nullopt},
        {"mnt--usb.mount", std::nullopt},
        {"mnt-usb-.mount", std::nullopt},
        {"-mnt.mount", std::nullopt},
        {"mnt-..mount", std::nullopt},
        {"mnt-\\x2e\\x2e.mount", std::nullopt},
        {"mnt-a\\x2.mount", std::nullopt},
        {"mnt-a\\xzz.mount", std::nullopt},
        {"mnt-\\x00.mount", std::nullopt},
        {".mount", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::posix::unitMountPoint(c.unit), c.folder) << c.unit;
}

// A folder as systemd-escape --path names its unit.
std::string unitNameOf(const std::string& folder, const char* type) {
    static const char* const kHex = "0123456789abcdef";
    std::string name;
    const std::string path = folder.substr(1);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
                           c == '_' || (c == '.' && i > 0);
        if (c == '/')
            name += '-';
        else if (plain)
            name += static_cast<char>(c);
        else
            name += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
    return name + type;
}

// Another machine's tables: files and folders by their paths; any other
// reads as not there. Every read is counted by its path.
class TableCalls : public sys::posix::PosixCalls {
public:
    std::optional<std::string> readSystemFile(const std::string& path, std::size_t) override {
        const std::lock_guard<std::mutex> hold(lock_);
        ++reads[path];
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    }
    std::optional<std::vector<FolderEntry>> listFolder(const std::string& path) override {
        const std::lock_guard<std::mutex> hold(lock_);
        ++reads[path];
        const auto found = folders.find(path);
        if (found == folders.end()) return std::nullopt;
        return found->second;
    }

    std::map<std::string, std::string> files;
    std::map<std::string, std::vector<FolderEntry>> folders;
    std::map<std::string, int> reads;

private:
    std::mutex lock_;
};

class MountPointsTest : public testing::Test {
protected:
    MountPointsTest() {
        for (const char* name : {"usb/photos", "emptied", "hand", "unit", "wanted", "masked", "vendor", "auto"})
            fs::create_directories(root.path() / name);
        fs::create_directory_symlink(root.path() / "usb", root.path() / "link to usb");
        calls.files["/proc/self/mountinfo"] = mountinfoWith({});
    }

    std::string at(const std::string& name) const { return (root.path() / name).string(); }
    // The kernel's table with the root and these folders mounted.
    std::string mountinfoWith(const Points& mounted) const {
        std::string text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
        int id = 30;
        for (const std::string& point : mounted)
            text += std::to_string(id++) + " 22 8:17 / " + point + " rw,relatime - ext4 /dev/sdb1 rw\n";
        return text;
    }

    support::TempFolder root;
    TableCalls calls;
    sys::posix::MountPoints mounts{calls};
};

TEST_F(MountPointsTest, AFolderThatFstabNamesIsAwayWhileNothingIsMountedOnIt) {
    calls.files["/etc/fstab"] = "/dev/sdb1 " + at("usb") + " vfat noauto,user 0 0\n";
    EXPECT_TRUE(mounts.volumeAway(at("usb")));
    EXPECT_TRUE(mounts.volumeAway(at("usb/photos")));   // a folder below it, as the user left it
    EXPECT_TRUE(mounts.volumeAway(at("link to usb")));  // reached through a link
    EXPECT_FALSE(mounts.volumeAway(at("emptied")));     // no mount point: emptied by the user
    EXPECT_FALSE(mounts.volumeAway(root.utf8()));       // above it
    EXPECT_FALSE(mounts.volumeAway("/"));

    calls.files["/proc/self/mountinfo"] = mountinfoWith({at("usb")});
    EXPECT_FALSE(mounts.volumeAway(at("usb")));
    EXPECT_FALSE(mounts.volumeAway(at("usb/photos")));
}

TEST_F(MountPointsTest, AnAutomountWithNothingBehindItIsAway) {
    calls.files["/etc/fstab"] = "/dev/sdb1 " + at("auto") + " ext4 noauto,x-systemd.automount 0 0\n";
    calls.files["/proc/self/mountinfo"] =
        mountinfoWith({}) + "36 22 0:32 / " + at("auto") + " rw,relatime - autofs systemd-1 rw,fd=47\n";
    EXPECT_TRUE(mounts.volumeAway(at("auto")));
    calls.files["/proc/self/mountinfo"] += "37 36 8:17 / " + at("auto") + " rw,relatime - ext4 /dev/sdb1 rw\n";
    EXPECT_FALSE(mounts.volumeAway(at("auto")));
}

// The administrator's own units and those systemd makes count, also when a
// target only wants them; a masked unit does not, nor one that a package
// ships without enabling it.
TEST_F(MountPointsTest, TheUnitsMadeOrEnabledNameMountPointsAndMaskedOrShippedOnesDoNot) {
    calls.folders["/etc/systemd/system"] = {
        {unitNameOf(at("unit"), ".mount"), std::nullopt},
        {"multi-user.target.wants", std::nullopt},
        {unitNameOf(at("masked"), ".mount"), "/dev/null"},
        {"getty.target.wants", std::nullopt},
    };
    calls.folders["/etc/systemd/system/multi-user.target.wants"] = {
        {unitNameOf(at("wanted"), ".automount"), "/lib/systemd/system/" + unitNameOf(at("wanted"), ".automount")},
    };
    calls.folders["/run/systemd/generator"] = {{unitNameOf(at("masked"), ".mount"), std::nullopt}};
    calls.folders["/lib/systemd/system"] = {{unitNameOf(at("vendor"), ".mount"), std::nullopt}};
    calls.folders["/usr/lib/systemd/system"] = {{unitNameOf(at("vendor"), ".mount"), std::nullopt}};

    EXPECT_TRUE(mounts.volumeAway(at("unit")));
    EXPECT_TRUE(mounts.volumeAway(at("wanted")));
    EXPECT_FALSE(mounts.volumeAway(at("masked")));
    EXPECT_FALSE(mounts.volumeAway(at("vendor")));
}

// A mount point made by hand, named nowhere: seen mounted at the start of a
// batch, it is one for the rest of the run.
TEST_F(MountPointsTest, AFolderSeenMountedInThisRunIsAMountPointForTheRestOfIt) {
    sys::posix::MountPoints neverSawIt{calls};
    calls.files["/proc/self/mountinfo"] = mountinfoWith({at("hand")});
    mounts.beginBatch();
    EXPECT_FALSE(mounts.volumeAway(at("hand")));
    mounts.endBatch();

    calls.files["/proc/self/mountinfo"] = mountinfoWith({});
    mounts.beginBatch();
    EXPECT_TRUE(mounts.volumeAway(at("hand")));
    EXPECT_FALSE(mounts.volumeAway(at("emptied")));
    mounts.endBatch();
    EXPECT_FALSE(neverSawIt.volumeAway(at("hand")));
}

// Within a batch the tables read at its start hold: a pass sees one state
// of the machine, read once, however many lines ask.
TEST_F(MountPointsTest, ABatchReadsTheTablesOnceAndTheNextReadsThemAfresh) {
    calls.files["/etc/fstab"] = "/dev/sdb1 " + at("usb") + " vfat noauto 0 0\n";
    mounts.beginBatch();
    mounts.beginBatch();  // one inside another adds to it
    EXPECT_TRUE(mounts.volumeAway(at("usb")));
    calls.files["/proc/self/mountinfo"] = mountinfoWith({at("usb")});
    calls.files["/etc/fstab"] = "/dev/sdb1 " + at("emptied") + " vfat noauto 0 0\n";
    mounts.endBatch();
    EXPECT_TRUE(mounts.volumeAway(at("usb/photos")));
    EXPECT_FALSE(mounts.volumeAway(at("emptied")));
    EXPECT_EQ(calls.reads["/etc/fstab"], 1);
    EXPECT_EQ(calls.reads["/proc/self/mountinfo"], 1);
    mounts.endBatch();

    EXPECT_FALSE(mounts.volumeAway(at("usb")));
    EXPECT_TRUE(mounts.volumeAway(at("emptied")));
}

// Without the kernel's table a mount point holds a volume when it lies on
// another device than the folder above it; the root always does.
TEST_F(MountPointsTest, WithoutTheKernelsTableAFolderOnItsParentsDeviceHoldsNoVolume) {
    calls.files.erase("/proc/self/mountinfo");
    calls.files["/etc/fstab"] = "/dev/sda1 / ext4 defaults 0 1\n/dev/sdb1 " + at("usb") + " vfat noauto 0 0\n";
    EXPECT_TRUE(mounts.volumeAway(at("usb/photos")));
    EXPECT_FALSE(mounts.volumeAway(at("emptied")));
    EXPECT_FALSE(mounts.volumeAway("/"));
    EXPECT_FALSE(mounts.volumeAway("/proc"));  // on a device of its own
}

// The machine's own calls: a folder's names with where its links lead, and
// a file of the kernel's, which tells no size, read to its end.
TEST(SystemTableReads, AFoldersNamesWithTheirLinksAndAKernelFileWhole) {
    const support::TempFolder root;
    fs::create_directory(root.path() / "tmp.mount.d");
    std::ofstream(root.path() / "a.mount") << "[Mount]\n";
    fs::create_symlink("/dev/null", root.path() / "masked.mount");
    std::map<std::string, std::optional<std::string>> found;
    sys::posix::PosixCalls calls;
    const std::optional<std::vector<FolderEntry>> entries = calls.listFolder(root.utf8());
    ASSERT_TRUE(entries);
    for (const FolderEntry& entry : *entries) found[entry.name] = entry.linkTarget;
    EXPECT_EQ(found, (std::map<std::string, std::optional<std::string>>{
                         {"a.mount", std::nullopt}, {"masked.mount", "/dev/null"}, {"tmp.mount.d", std::nullopt}}));
    EXPECT_FALSE(calls.listFolder(root.utf8() + "/missing"));

    const std::optional<std::string> mountinfo = calls.readSystemFile("/proc/self/mountinfo", 1 << 22);
    ASSERT_TRUE(mountinfo);
    const Points mounted = sys::posix::mountedPoints(*mountinfo);
    EXPECT_NE(std::find(mounted.begin(), mounted.end(), "/"), mounted.end());
    EXPECT_EQ(calls.readSystemFile("/proc/self/mountinfo", 10).value().size(), 10u);
    EXPECT_FALSE(calls.readSystemFile(root.utf8() + "/missing", 10));
}

}  // namespace
