// Undo and a power cut right after it, on the real disk under the strictest
// rule of what lasts (support::PowerCutCalls: only an item's own flush makes
// its attributes last, as on btrfs): a hidden item that a cut brings back is
// still on record.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/data_paths.h"
#include "list/entry_line.h"
#include "storage/recovery_record.h"
#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "support/power_cut_calls.h"
#include "support/temp_folder.h"
#include "support/trivial_crypto.h"
#include "targets/target_attributes.h"
#include "ui/keys.h"

namespace {

namespace fs = std::filesystem;

class UndoPowerCutTest : public testing::Test {
protected:
    // Logged in, with the folder listed and hidden (not saved), and time
    // enough passed for the disk to write the hide back.
    void hiddenAndWrittenBack() {
        fs::create_directory(folder.path() / "photos");
        program.start();
        program.logIn(u"secret");
        ASSERT_FALSE(program.form().locked());
        program.window().drop({photos});
        program.window().keyDown('X');
        ASSERT_TRUE(targets::isTargetHidden(files, photos));
        calls.settle();
    }
    // After a cut: hidden, yet named by no record.
    bool hiddenOffRecord() {
        if (!targets::isTargetHidden(files, photos)) return false;
        const std::u16string record = app::dataFilePath(folder.u16(), app::kRecoveryFileName);
        if (!files.fileExists(record)) return true;
        const std::optional<std::string> bytes = files.readFile(record, 1 << 20);
        for (const std::u16string& line : storage::decodeRecoveryRecord(*bytes))
            if (list::entryPath(line) == photos) return false;
        return true;
    }

    support::TempFolder folder;
    std::u16string photos = folder.u16(u"photos");
    support::PowerCutCalls calls{folder.utf8()};
    support::FileSystemAt files{folder.u16(), calls};
    support::TrivialCrypto crypto;
    support::HeadlessProgram program{files, crypto};
};

// Undo shows the unsaved hide; the record lets go of it only once the show lasts.
TEST_F(UndoPowerCutTest, AnUndoneHideIsNotBroughtBackOffRecord) {
    hiddenAndWrittenBack();
    program.form().undoChanges();
    ASSERT_FALSE(targets::isTargetHidden(files, photos));
    program.kill();
    calls.cutPower();
    EXPECT_FALSE(hiddenOffRecord());
}

// Shown with Z, then undone: the record lets go of the hide as settled only
// once the show lasts.
TEST_F(UndoPowerCutTest, AHideLetGoOfAsShownIsNotBroughtBackOffRecord) {
    hiddenAndWrittenBack();
    program.window().keyDown('Z');
    ASSERT_FALSE(targets::isTargetHidden(files, photos));
    program.form().undoChanges();
    program.kill();
    calls.cutPower();
    EXPECT_FALSE(hiddenOffRecord());
}

}  // namespace
