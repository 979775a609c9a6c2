#include "power_cuts/cut_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "storage/recovery_record.h"
#include "support/temp_folder.h"
#include "sys/posix/posix_file_system.h"
#include "sys/unicode.h"
#include "targets/target_attributes.h"

namespace power_cuts {
namespace {

namespace fs = std::filesystem;
using Problems = std::vector<std::string>;

class CutChecks : public ::testing::Test {
protected:
    CutChecks() {
        fs::create_directories(data_);
        writeFile(data_ / "Password KZ.ini", "$pbkdf2-sha256$i=1000$AAAA$AAAA");
    }

    std::string makeHiddenFolder(const std::string& name) {
        const fs::path folder = root_.path() / name;
        fs::create_directory(folder);
        EXPECT_TRUE(files_.setAttributes(sys::utf8ToUtf16(folder.string()), targets::kHideWord));
        return folder.string();
    }
    static std::u16string hiddenLine(const std::string& path) {
        return list::buildEntryLine(sys::utf8ToUtf16(path), list::EntryKind::Folder, true);
    }
    static void writeFile(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void writeList(const std::vector<std::u16string>& lines) {
        writeFile(data_ / "Vevuzo rovi KZ.ini", storage::encodeListFile(0, lines).bytes);
    }
    void writeRecord(const std::vector<std::u16string>& lines) {
        writeFile(data_ / "Recovery KZ.ini", storage::encodeRecoveryRecord(lines));
    }
    std::vector<std::string> check(Naming naming) { return checkWorkFolder(files_, root_.utf8(), naming); }

    support::TempFolder root_;
    fs::path data_ = root_.path() / "Vevuzo rovi";
    sys::posix::PosixFileSystem files_;
};

TEST_F(CutChecks, AHiddenItemOnALineOfTheListFileHolds) {
    const std::string listed = makeHiddenFolder("listed");
    // The data folder is hidden too, and is no target; nor is the desktop's
    // list, nor what a replace of it cut short left.
    ASSERT_TRUE(files_.setAttributes(sys::utf8ToUtf16(data_.string()), targets::kHideWord));
    const fs::path leftover = root_.path() / "..hidden.deduvuvu-a1b2c3";
    writeFile(leftover, "listed\n");
    ASSERT_TRUE(files_.setAttributes(sys::utf8ToUtf16(leftover.string()), targets::kHideWord));
    writeList({hiddenLine(listed)});
    EXPECT_EQ(check(Naming::ListOrRecord), Problems{});
    EXPECT_EQ(check(Naming::ListOnly), Problems{});
}

TEST_F(CutChecks, AHiddenItemOnlyOnTheRecordHoldsUntilTheRecoveryHasSaved) {
    const std::string recorded = makeHiddenFolder("recorded");
    writeRecord({hiddenLine(recorded)});
    EXPECT_EQ(check(Naming::ListOrRecord), Problems{});
    EXPECT_EQ(check(Naming::ListOnly), Problems{"hidden (0x16) and on no line of the list file: " + recorded});
}

TEST_F(CutChecks, AHiddenItemOnNoLineIsFound) {
    const std::string lost = makeHiddenFolder("lost");
    writeRecord({hiddenLine(root_.utf8() + "/other")});
    EXPECT_EQ(check(Naming::ListOrRecord),
              Problems{"hidden (0x16) and on no line of the list file or the record: " + lost});
}

TEST_F(CutChecks, ATornListFileIsFound) {
    const std::string listed = makeHiddenFolder("listed");
    std::string bytes = storage::encodeListFile(0, {hiddenLine(listed)}).bytes;
    bytes.resize(bytes.size() - 1);
    writeFile(data_ / "Vevuzo rovi KZ.ini", bytes);
    // Its lines cannot be trusted, so the item they named is on none.
    EXPECT_EQ(check(Naming::ListOrRecord),
              (Problems{"the list file is torn: " + std::to_string(bytes.size()) +
                            " bytes that are not whole lines ending in CR LF",
                        "hidden (0x16) and on no line of the list file or the record: " + listed}));
}

TEST_F(CutChecks, AGonePasswordFileIsFound) {
    writeRecord({hiddenLine(root_.utf8() + "/other")});
    fs::remove(data_ / "Password KZ.ini");
    EXPECT_EQ(check(Naming::ListOrRecord),
              Problems{"the password file is gone while the list file or the record is there"});
}

}  // namespace
}  // namespace power_cuts
