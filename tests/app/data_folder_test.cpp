// The data folder on an in-memory disk: the login's disk work, the password
// file's fates, the list file and the recovery record, with the failures that
// must leave what is on the disk whole.
#include "app/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "access_control/password_file.h"
#include "access_control/scrambler.h"
#include "app/data_paths.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "storage/recovery_record.h"
#include "support/fault_injecting_file_system.h"
#include "support/forwarding_file_system.h"
#include "support/memory_file_system.h"
#include "support/trivial_crypto.h"
#include "sys/attributes.h"
#include "sys/cp1251.h"
#include "sys/error_text.h"
#include "sys/system_error.h"
#include "sys/unicode.h"

namespace {

using access_control::PasswordVerdict;
using app::DataFolder;
using support::FaultOperation;
using support::nativePath;
using Lines = std::vector<std::u16string>;

constexpr unsigned kIterations = 1000;
const char* const kScrambleKey =
    "2718281828459045235360287471352662497757247093699959574966967627724076630353547594571382178525166427";

const std::u16string kWork = nativePath(u"/work");
const std::u16string kDataFolder = nativePath(u"/work/Vevuzo rovi");

constexpr sys::AttributeWord kHiddenWord = sys::kAttributeSystem | sys::kAttributeHidden;

std::u16string folderLine(const std::u16string& path, bool hidden) {
    return list::buildEntryLine(path, list::EntryKind::Folder, hidden);
}

// The same every time: the trivial crypto's salt is fixed.
std::string hashPasswordFile(std::u16string_view password) {
    support::TrivialCrypto crypto;
    return access_control::makePasswordFile(password, crypto, kIterations);
}

std::string legacyPasswordFile(std::string candidate) {
    access_control::scramblePassword(access_control::buildKeyDigits(kScrambleKey),
                                     reinterpret_cast<unsigned char*>(candidate.data()), candidate.size());
    return candidate;
}

class DataFolderTest : public testing::Test {
protected:
    DataFolderTest() { disk.addFolder(kWork); }

    DataFolder::Login logIn(std::u16string_view entry) { return logIn(folder, entry); }
    DataFolder::Login logIn(DataFolder& someFolder, std::u16string_view entry) {
        return someFolder.logIn(entry, keyDigits, kIterations);
    }
    std::optional<std::string> contentOf(const std::u16string& path) {
        if (!disk.fileExists(path)) return std::nullopt;
        return disk.readFile(path, std::numeric_limits<std::size_t>::max());
    }
    void putFile(const std::u16string& path, const std::string& bytes) {
        disk.addFile(path, sys::kAttributeArchive, bytes);
    }
    std::optional<Lines> recordOnDisk() {
        const std::optional<std::string> bytes = contentOf(folder.recoveryFilePath());
        if (!bytes) return std::nullopt;
        return storage::decodeRecoveryRecord(*bytes);
    }
    // Logged in, so that the folder is there and the lock held.
    void loggedIn() { ASSERT_EQ(logIn(u"secret").verdict, PasswordVerdict::Accepted); }

    support::MemoryFileSystem disk;
    support::FaultInjectingFileSystem files{disk};
    support::TrivialCrypto crypto;
    const access_control::KeyDigits keyDigits = access_control::buildKeyDigits(kScrambleKey);
    DataFolder folder{files, crypto, kWork};
};

TEST_F(DataFolderTest, TheFirstLoginMakesTheHiddenFolderAndStoresTheEntryAsThePassword) {
    const DataFolder::Login login = logIn(u"secret");
    EXPECT_EQ(login.verdict, PasswordVerdict::Accepted);
    EXPECT_FALSE(login.heldElsewhere);
    EXPECT_FALSE(login.listBytes);
    EXPECT_TRUE(login.recorded.empty());
    EXPECT_FALSE(login.unreadable);
    EXPECT_EQ(disk.attributes(kDataFolder), sys::kAttributeDirectory | kHiddenWord);
    ASSERT_TRUE(contentOf(folder.passwordFilePath()));
    EXPECT_TRUE(contentOf(folder.passwordFilePath())->starts_with("$pbkdf2-sha256$i=1000$"));

    // The stored password opens it from now on, and only it.
    EXPECT_EQ(logIn(u"secret").verdict, PasswordVerdict::Accepted);
    EXPECT_EQ(logIn(u"Secret").verdict, PasswordVerdict::Wrong);
}

TEST_F(DataFolderTest, AFolderThatIsHiddenAlreadyGetsNoWrite) {
    disk.addFolder(kDataFolder, sys::kAttributeDirectory | kHiddenWord);
    loggedIn();
    EXPECT_FALSE(disk.wroteTo(kDataFolder));
}

// A data folder that someone else could read (made by an earlier version, or
// copied over) is put right at the login.
TEST_F(DataFolderTest, TheLoginMakesAnExistingDataFolderPrivate) {
    disk.addFolder(kDataFolder, sys::kAttributeDirectory | kHiddenWord);
    ASSERT_FALSE(disk.isPrivate(kDataFolder));
    loggedIn();
    EXPECT_TRUE(disk.isPrivate(kDataFolder));
}

struct PasswordFileCase {
    const char* name;
    std::string file;
    const char16_t* entry;
    PasswordVerdict verdict;
    bool rewrittenAsHash;
    friend void PrintTo(const PasswordFileCase& c, std::ostream* out) { *out << c.name; }
};

class PasswordFileTest : public DataFolderTest, public testing::WithParamInterface<PasswordFileCase> {};

// The list is read only once the entry is accepted; the password file is
// rewritten only from the legacy form it opened.
TEST_P(PasswordFileTest, DecidesTheLoginAndReadsTheListOnlyWhenAccepted) {
    const PasswordFileCase& c = GetParam();
    const std::string& stored = c.file;
    putFile(folder.passwordFilePath(), stored);
    const std::string list = storage::encodeListFile(70, {folderLine(nativePath(u"/a"), false)}).bytes;
    putFile(folder.listFilePath(), list);

    const DataFolder::Login login = logIn(c.entry);
    EXPECT_EQ(login.verdict, c.verdict);
    EXPECT_EQ(login.listBytes,
              c.verdict == PasswordVerdict::Accepted ? std::optional<std::string>(list) : std::nullopt);
    const std::string after = contentOf(folder.passwordFilePath()).value();
    if (c.rewrittenAsHash) {
        EXPECT_TRUE(after.starts_with("$pbkdf2-sha256$i=1000$")) << after;
        EXPECT_EQ(logIn(c.entry).verdict, PasswordVerdict::Accepted);
    } else {
        EXPECT_EQ(after, stored);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AsFound, PasswordFileTest,
    testing::Values(
        PasswordFileCase{"HashOfTheEntry", hashPasswordFile(u"secret"), u"secret", PasswordVerdict::Accepted, false},
        PasswordFileCase{"HashOfAnother", hashPasswordFile(u"secret"), u"other", PasswordVerdict::Wrong, false},
        PasswordFileCase{"LegacyOfTheEntry", legacyPasswordFile("secret"), u"secret", PasswordVerdict::Accepted, true},
        PasswordFileCase{"LegacyOfAnother", legacyPasswordFile("secret"), u"secreT", PasswordVerdict::Wrong, false},
        PasswordFileCase{"Empty", "", u"secret", PasswordVerdict::Damaged, false},
        PasswordFileCase{"OverTheBound", std::string(access_control::kMaxPasswordFileBytes + 1, 'x'), u"secret",
                         PasswordVerdict::Damaged, false},
        PasswordFileCase{"BadHashLine", "$pbkdf2-sha256$i=5$AAAA$AAAA", u"secret", PasswordVerdict::Damaged, false}),
    [](const testing::TestParamInfo<PasswordFileCase>& param) { return std::string(param.param.name); });

TEST_F(DataFolderTest, ALegacyFileThatCannotBeRewrittenStillOpens) {
    const std::string legacy = legacyPasswordFile("secret");
    putFile(folder.passwordFilePath(), legacy);
    files.fail(FaultOperation::Write, folder.passwordFilePath());
    EXPECT_EQ(logIn(u"secret").verdict, PasswordVerdict::Accepted);
    EXPECT_EQ(contentOf(folder.passwordFilePath()), legacy);
}

TEST_F(DataFolderTest, ASecondProgramIsHeldOffBeforeItLooksAtThePassword) {
    // A wrong entry takes the lock too: the folder is this program's from its first try.
    putFile(folder.passwordFilePath(), "");
    ASSERT_EQ(logIn(u"secret").verdict, PasswordVerdict::Damaged);
    DataFolder second{files, crypto, kWork};
    const DataFolder::Login login = logIn(second, u"secret");
    EXPECT_TRUE(login.heldElsewhere);
    EXPECT_EQ(login.verdict, PasswordVerdict::Wrong);
    EXPECT_EQ(contentOf(folder.passwordFilePath()), "");  // neither judged damaged nor replaced
}

TEST_F(DataFolderTest, WhatCannotBeMadeOrToldEndsTheLoginWithNothingWritten) {
    files.fail(FaultOperation::CreateFolder, kDataFolder);
    EXPECT_THROW(logIn(u"secret"), sys::SystemError);
    files.heal(FaultOperation::CreateFolder, kDataFolder);

    // A password file that may be there is never replaced by a new password.
    files.fail(FaultOperation::Stat, folder.passwordFilePath());
    EXPECT_THROW(logIn(u"secret"), sys::SystemError);
    EXPECT_FALSE(contentOf(folder.passwordFilePath()));
}

TEST_F(DataFolderTest, AListOrRecordThatCannotBeReadIsHandedBackUnread) {
    for (const std::u16string& path : {folder.listFilePath(), folder.recoveryFilePath()}) {
        SCOPED_TRACE(testing::PrintToString(sys::utf16ToUtf8(path)));
        putFile(path, "x");
        files.fail(FaultOperation::Read, path);
        const DataFolder::Login login = logIn(u"secret");
        EXPECT_EQ(login.verdict, PasswordVerdict::Accepted);
        ASSERT_TRUE(login.unreadable);
        EXPECT_THROW(std::rethrow_exception(login.unreadable), sys::SystemError);
        EXPECT_EQ(contentOf(path), "x");
        files.heal(FaultOperation::Read, path);
        disk.remove(path);
    }
}

TEST_F(DataFolderTest, TheLoginReadsTheListAndTheRecordWithTheirTargetsAsTheyReadNow) {
    const std::u16string hidden = nativePath(u"/hidden");
    const std::u16string gone = nativePath(u"/gone");
    disk.addFolder(hidden, kHiddenWord);
    const Lines recorded = {folderLine(hidden, true), folderLine(gone, true), u"no tag"};
    disk.addFolder(kDataFolder);
    putFile(folder.recoveryFilePath(), storage::encodeRecoveryRecord(recorded));
    const std::string list = storage::encodeListFile(0, Lines{}).bytes;
    putFile(folder.listFilePath(), list);

    const DataFolder::Login login = logIn(u"secret");
    EXPECT_EQ(login.listBytes, list);
    EXPECT_EQ(login.recorded, recorded);
    ASSERT_EQ(login.recordedTargets.size(), 3u);
    EXPECT_TRUE(login.recordedTargets[0].status.isFolder());
    EXPECT_EQ(login.recordedTargets[0].status.word, sys::kAttributeDirectory | kHiddenWord);
    EXPECT_TRUE(login.recordedTargets[1].status.isNotFound());
    EXPECT_TRUE(login.recordedTargets[1].holderThere);
    EXPECT_TRUE(login.recordedTargets[2].status.isNotFound());  // names no target: not looked up
}

TEST_F(DataFolderTest, AHideIsWrittenDownOnceAndTheNextSaveForgetsIt) {
    loggedIn();
    const std::u16string a = nativePath(u"/a");
    const std::u16string b = nativePath(u"/b");
    folder.recordHide(a, list::EntryKind::Folder);
    folder.recordHide(a, list::EntryKind::Folder);
    folder.recordHide(b, list::EntryKind::File);
    EXPECT_EQ(recordOnDisk(), (Lines{folderLine(a, true), b + list::TagFileHidden}));

    const sys::LineStore saved = folder.saveList(70, {folderLine(a, true)});
    EXPECT_EQ(contentOf(folder.listFilePath()), storage::encodeListFile(70, {folderLine(a, true)}).bytes);
    EXPECT_EQ(saved, Lines{folderLine(a, true)});
    EXPECT_FALSE(recordOnDisk());
}

TEST_F(DataFolderTest, AHideThatCannotBeWrittenDownIsRefusedAndForgotten) {
    loggedIn();
    files.fail(FaultOperation::Write, folder.recoveryFilePath());
    try {
        folder.recordHide(nativePath(u"/a"), list::EntryKind::Folder);
        ADD_FAILURE() << "a hide that could not be written down was taken";
    } catch (const sys::SystemError& error) {
        // The standard report: the record file and the system's reason.
        EXPECT_NE(std::string(error.what()).find("Recovery KZ.ini"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("Нет места на устройстве."), std::string::npos) << error.what();
    }
    files.heal(FaultOperation::Write, folder.recoveryFilePath());
    folder.recordHide(nativePath(u"/b"), list::EntryKind::Folder);
    EXPECT_EQ(recordOnDisk(), Lines{folderLine(nativePath(u"/b"), true)});
}

TEST_F(DataFolderTest, AFailedSaveKeepsTheOldListTheSnapshotAndTheRecord) {
    loggedIn();
    const std::string old = storage::encodeListFile(7, {u"old"}).bytes;
    putFile(folder.listFilePath(), old);
    folder.recordHide(nativePath(u"/a"), list::EntryKind::Folder);
    files.fail(FaultOperation::Write, folder.listFilePath());
    EXPECT_THROW(folder.saveList(70, {folderLine(nativePath(u"/a"), true)}), sys::SystemError);
    EXPECT_EQ(contentOf(folder.listFilePath()), old);
    EXPECT_EQ(recordOnDisk(), Lines{folderLine(nativePath(u"/a"), true)});
}

TEST_F(DataFolderTest, EachSaveLeavesItsOwnLinesAsTheSnapshotAndTheFileWhateverCameBefore) {
    // Saves in a row reuse the storage of the save before: longer lists,
    // shorter ones, one that fails in between.
    loggedIn();
    const std::vector<Lines> saves = {
        {folderLine(nativePath(u"/a"), true), folderLine(nativePath(u"/Документы/длинная папка"), false)},
        {folderLine(nativePath(u"/b"), false)},
        {folderLine(nativePath(u"/c"), true), folderLine(nativePath(u"/d"), true),
         folderLine(nativePath(u"/e"), false)},
        {folderLine(nativePath(u"/f"), false)},
    };
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const storage::EncodedListFile expected = storage::encodeListFile(static_cast<std::int32_t>(10 * i), saves[i]);
        EXPECT_EQ(folder.saveList(static_cast<std::int32_t>(10 * i), saves[i]), saves[i]) << "save " << i;
        EXPECT_EQ(contentOf(folder.listFilePath()), expected.bytes) << "save " << i;

        files.fail(FaultOperation::Write, folder.listFilePath());
        EXPECT_THROW(folder.saveList(1, {folderLine(nativePath(u"/never"), true)}), sys::SystemError);
        files.heal(FaultOperation::Write, folder.listFilePath());
        EXPECT_EQ(contentOf(folder.listFilePath()), expected.bytes) << "after a failed save " << i;
    }
}

TEST_F(DataFolderTest, AnEmptyListIsNoFileAndForgetsTheRecordToo) {
    loggedIn();
    putFile(folder.listFilePath(), storage::encodeListFile(7, {u"old"}).bytes);
    folder.recordHide(nativePath(u"/a"), list::EntryKind::Folder);
    folder.saveEmptyList();
    EXPECT_FALSE(contentOf(folder.listFilePath()));
    EXPECT_FALSE(recordOnDisk());
    folder.saveEmptyList();  // nothing left to delete: no error
}

// A list file that cannot be deleted (immutable, on a read-only medium) would
// load again at the next login: the save fails, naming the file and the
// reason, and forgets nothing.
TEST_F(DataFolderTest, AnEmptyListWhoseFileCannotGoIsAFailedSave) {
    loggedIn();
    const std::string old = storage::encodeListFile(7, {u"old"}).bytes;
    putFile(folder.listFilePath(), old);
    folder.recordHide(nativePath(u"/a"), list::EntryKind::Folder);
    for (const FaultOperation fault : {FaultOperation::Delete, FaultOperation::Stat}) {
        files.fail(fault, folder.listFilePath());
        try {
            folder.saveEmptyList();
            ADD_FAILURE() << "no error";
        } catch (const sys::SystemError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(sys::utf16ToUtf8(folder.listFilePath())), std::string::npos) << text;
            EXPECT_NE(text.find(fault == FaultOperation::Delete ? "Отказано в доступе." : "Ошибка ввода-вывода."),
                      std::string::npos)
                << text;
        }
        EXPECT_EQ(contentOf(folder.listFilePath()), old);
        EXPECT_EQ(recordOnDisk(), Lines{folderLine(nativePath(u"/a"), true)});
        EXPECT_FALSE(folder.emptyListSaved());
        files.heal(fault, folder.listFilePath());
    }
    folder.saveEmptyList();
    EXPECT_FALSE(contentOf(folder.listFilePath()));
    EXPECT_FALSE(recordOnDisk());
}

struct RecordedTargetCase {
    const char* name;
    std::optional<sys::AttributeWord> target;  // none: not there
    bool onALine;
    bool cannotTell;
    bool recovered;               // its line comes back
    bool keptAfterASave;          // still on record once the list is saved
    bool volumeAway = false;      // its folder is the empty mount point of a stick that is out
    bool ofTheOtherKind = false;  // a file is where the recorded folder was
    friend void PrintTo(const RecordedTargetCase& c, std::ostream* out) { *out << c.name; }
};

class RecoverHidesTest : public DataFolderTest, public testing::WithParamInterface<RecordedTargetCase> {};

TEST_P(RecoverHidesTest, BringsBackTheLineOfAHiddenTargetThatNoLineNames) {
    const RecordedTargetCase& c = GetParam();
    const std::u16string holder = nativePath(u"/media");
    const std::u16string path = nativePath(u"/media/target");
    disk.addFolder(holder);
    if (c.target && c.ofTheOtherKind) disk.addFile(path, *c.target);
    if (c.target && !c.ofTheOtherKind) disk.addFolder(path, *c.target);
    if (c.cannotTell) files.fail(FaultOperation::Stat, path);
    if (c.volumeAway) disk.setVolumeAway(holder);
    disk.addFolder(kDataFolder);
    putFile(folder.recoveryFilePath(), storage::encodeRecoveryRecord({folderLine(path, true)}));
    const DataFolder::Login login = logIn(u"secret");
    const Lines lines = c.onALine ? Lines{folderLine(path, false)} : Lines{folderLine(nativePath(u"/other"), false)};

    const Lines recovered = folder.recoverHides(login.recorded, login.recordedTargets, lines);
    EXPECT_EQ(recovered, c.recovered ? Lines{folderLine(path, true)} : Lines{});
    // Settled or not, the record is left as it is until it is written again.
    EXPECT_EQ(recordOnDisk(), Lines{folderLine(path, true)});
    // A hide before the save writes it again: an unsettled hide stays on it,
    // against a kill before the save.
    const std::u16string another = nativePath(u"/another");
    folder.recordHide(another, list::EntryKind::Folder);
    const bool unsettled = c.recovered || c.keptAfterASave;
    const Lines afterAnotherHide =
        unsettled ? Lines{folderLine(path, true), folderLine(another, true)} : Lines{folderLine(another, true)};
    EXPECT_EQ(recordOnDisk(), afterAnotherHide);

    Lines saved = lines;
    saved.insert(saved.end(), recovered.begin(), recovered.end());
    folder.saveList(100, saved);
    EXPECT_EQ(recordOnDisk(), c.keptAfterASave ? std::optional<Lines>(Lines{folderLine(path, true)}) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, RecoverHidesTest,
    testing::Values(RecordedTargetCase{"HiddenWithoutLine", kHiddenWord, false, false, true, false},
                    RecordedTargetCase{"HiddenOnALine", kHiddenWord, true, false, false, false},
                    RecordedTargetCase{"ShownAgain", sys::kAttributeArchive, false, false, false, false},
                    RecordedTargetCase{"Gone", std::nullopt, false, false, false, false},
                    RecordedTargetCase{"CannotTell", kHiddenWord, false, true, false, true},
                    RecordedTargetCase{"NotFoundWithItsVolumeAway", std::nullopt, false, false, false, true, true},
                    RecordedTargetCase{"HiddenWithoutLineOfTheOtherKind", kHiddenWord, false, false, true, false, false,
                                       true}),
    [](const testing::TestParamInfo<RecordedTargetCase>& param) { return std::string(param.param.name); });

TEST_F(DataFolderTest, UndoShowsARecordedHideThatNoRestoredLineNames) {
    loggedIn();
    const std::u16string unlisted = nativePath(u"/unlisted");
    const std::u16string listed = nativePath(u"/listed");
    disk.addFolder(unlisted, kHiddenWord);
    disk.addFolder(listed, kHiddenWord);
    folder.recordHide(unlisted, list::EntryKind::Folder);
    folder.recordHide(listed, list::EntryKind::Folder);
    // The snapshot undo returns to, as the list file holds it.
    folder.saveList(0, {folderLine(listed, true)});
    folder.recordHide(unlisted, list::EntryKind::Folder);
    folder.recordHide(listed, list::EntryKind::Folder);

    EXPECT_EQ(folder.undo({folderLine(listed, true)}).relisted, Lines{});
    EXPECT_EQ(disk.attributes(unlisted), sys::kAttributeDirectory | sys::kAttributeArchive);
    EXPECT_EQ(disk.attributes(listed), sys::kAttributeDirectory | kHiddenWord);  // the pass decides for lines
    EXPECT_FALSE(recordOnDisk());
}

TEST_F(DataFolderTest, UndoKeepsOnRecordAHideItCannotShow) {
    loggedIn();
    const std::u16string stuck = nativePath(u"/stuck");
    disk.addFolder(stuck, kHiddenWord);
    folder.recordHide(stuck, list::EntryKind::Folder);
    files.fail(FaultOperation::SetAttributes, stuck);

    folder.undo({});
    EXPECT_EQ(disk.attributes(stuck), sys::kAttributeDirectory | kHiddenWord);
    EXPECT_EQ(recordOnDisk(), Lines{folderLine(stuck, true)});
    // A save does not forget it either: only a later look can settle it.
    folder.saveEmptyList();
    EXPECT_EQ(recordOnDisk(), Lines{folderLine(stuck, true)});
}

// A hide left by an earlier run is no change since the save: undo never shows
// it, and lists it again as the login does while no restored line names it.
TEST_F(DataFolderTest, UndoListsAgainAnEarlierRunsHideAndNeverShowsIt) {
    const std::u16string earlier = nativePath(u"/earlier");
    const std::u16string away = nativePath(u"/stick/away");
    disk.addFolder(earlier, kHiddenWord);
    disk.addFolder(kDataFolder);
    const Lines recorded = {folderLine(earlier, true), folderLine(away, true)};
    putFile(folder.recoveryFilePath(), storage::encodeRecoveryRecord(recorded));
    const DataFolder::Login login = logIn(u"secret");
    ASSERT_EQ(folder.recoverHides(login.recorded, login.recordedTargets, {}), Lines{folderLine(earlier, true)});

    EXPECT_EQ(folder.undo({}).relisted, Lines{folderLine(earlier, true)});
    EXPECT_EQ(disk.attributes(earlier), sys::kAttributeDirectory | kHiddenWord);
    // Both stay on record: one until a save writes its line, the other until its volume is back.
    EXPECT_EQ(recordOnDisk(), recorded);
    folder.saveList(0, {folderLine(earlier, true)});
    EXPECT_EQ(recordOnDisk(), Lines{folderLine(away, true)});

    // Back with the stick, and with no line: listed again, still not shown.
    disk.addFolder(nativePath(u"/stick"));
    disk.addFolder(away, kHiddenWord);
    EXPECT_EQ(folder.undo({folderLine(earlier, true)}).relisted, Lines{folderLine(away, true)});
    EXPECT_EQ(disk.attributes(away), sys::kAttributeDirectory | kHiddenWord);
}

// A hide of this run whose target is not found while its volume is away is
// not settled: it stays on record, through saves, until it can be judged.
// The volume is away with its mount point, or away from a mount point that
// stays as an empty folder.
TEST_F(DataFolderTest, UndoKeepsOnRecordAHideWhoseVolumeIsAway) {
    loggedIn();
    for (const bool mountPointStays : {false, true}) {
        const std::u16string stick = nativePath(mountPointStays ? u"/mnt/usb" : u"/stick");
        const std::u16string photos = stick + sys::kPathSeparator + u"photos";
        disk.addFolder(stick);
        disk.addFolder(photos, kHiddenWord);
        folder.recordHide(photos, list::EntryKind::Folder);
        disk.remove(mountPointStays ? photos : stick);
        if (mountPointStays) disk.setVolumeAway(stick);

        EXPECT_EQ(folder.undo({}).relisted, Lines{}) << mountPointStays;
        EXPECT_EQ(recordOnDisk(), Lines{folderLine(photos, true)}) << mountPointStays;
        folder.saveEmptyList();
        EXPECT_EQ(recordOnDisk(), Lines{folderLine(photos, true)}) << mountPointStays;
        // Back with its volume, shown by hand: settled at last.
        disk.setVolumeAway(stick, false);
        disk.addFolder(photos);
        folder.undo({});
        EXPECT_FALSE(recordOnDisk()) << mountPointStays;
    }
}

// Undo's restored lines follow the pass's rule: a line whose item is away
// with its volume stays, and so does one whose item became of the other
// kind, which gets the state the line records.
TEST_F(DataFolderTest, UndoKeepsTheRestoredLinesOfAVolumeAwayAndOfAnItemOfTheOtherKind) {
    loggedIn();
    const std::u16string usb = nativePath(u"/mnt/usb");
    const std::u16string onStick = nativePath(u"/mnt/usb/photos");
    const std::u16string emptied = nativePath(u"/emptied/photos");
    const std::u16string nowAFile = nativePath(u"/was-a-folder");
    disk.addFolder(usb);
    disk.setVolumeAway(usb);
    disk.addFolder(nativePath(u"/emptied"));
    disk.addFile(nowAFile, sys::kAttributeArchive);
    const Lines restored = {folderLine(onStick, true), folderLine(emptied, true), folderLine(nowAFile, true)};
    folder.saveList(0, restored);

    const DataFolder::Undone undone = folder.undo(restored);
    EXPECT_EQ(undone.outcomes,
              (std::vector<targets::LineOutcome>{targets::LineOutcome::Keep, targets::LineOutcome::Remove,
                                                 targets::LineOutcome::Keep}));
    EXPECT_EQ(disk.attributes(nowAFile), kHiddenWord);
}

// A hide of this run that a restored line names is settled by that line's
// show: the record lets go of it only once the show lasts, so that a power
// cut between the two leaves the hidden target on record (the list file,
// deleted for an empty list, names nothing).
TEST_F(DataFolderTest, UndoMakesTheShowsLastBeforeTheRecordLetsGoOfTheHidesTheySettle) {
    loggedIn();
    const std::u16string photos = nativePath(u"/photos");
    disk.addFolder(photos);
    folder.saveList(0, {folderLine(photos, false)});
    folder.saveEmptyList();
    folder.recordHide(photos, list::EntryKind::Folder);
    disk.setAttributes(photos, kHiddenWord);

    std::vector<std::optional<Lines>> recordWhenMadeLast;
    disk.beforeMakingWordsLast = [&] { recordWhenMadeLast.push_back(recordOnDisk()); };
    const DataFolder::Undone undone = folder.undo({folderLine(photos, false)});
    EXPECT_EQ(undone.outcomes, std::vector<targets::LineOutcome>{targets::LineOutcome::Keep});
    EXPECT_EQ(
        disk.madeLast(),
        (std::vector<support::MemoryFileSystem::Write>{{photos, sys::kAttributeDirectory | sys::kAttributeArchive}}));
    EXPECT_EQ(recordWhenMadeLast, (std::vector<std::optional<Lines>>{Lines{folderLine(photos, true)}}));
    EXPECT_FALSE(recordOnDisk());
}

// Shows that cannot be made to last leave the record as it was: each hide
// stays on record, through saves, until a login finds it settled.
TEST_F(DataFolderTest, UndoWhoseShowsCannotBeMadeToLastKeepsTheRecord) {
    loggedIn();
    const std::u16string photos = nativePath(u"/photos");
    disk.addFolder(photos, kHiddenWord);
    folder.recordHide(photos, list::EntryKind::Folder);
    disk.refuseToMakeWordsLast = true;

    folder.undo({});
    EXPECT_EQ(disk.attributes(photos), sys::kAttributeDirectory | sys::kAttributeArchive);
    EXPECT_EQ(recordOnDisk(), Lines{folderLine(photos, true)});
    folder.saveEmptyList();
    EXPECT_EQ(recordOnDisk(), Lines{folderLine(photos, true)});
}

// Undo reads each restored line's target once and writes only what changes:
// after deleting one line, nothing; each item that must change, once.
TEST_F(DataFolderTest, UndoWritesOnlyTheTargetsThatDoNotReadAsTheirLinesRecord) {
    loggedIn();
    Lines saved;
    for (char16_t c = u'a'; c <= u'e'; ++c) {
        const std::u16string path = nativePath(std::u16string(u"/") + c);
        disk.addFolder(path, c == u'e' ? sys::kAttributeDirectory : kHiddenWord);
        saved.push_back(folderLine(path, c != u'e'));
    }
    folder.saveList(0, saved);
    disk.forgetWrites();
    folder.undo(saved);
    EXPECT_TRUE(disk.writes().empty());

    // Since the save: a shown, e hidden.
    disk.setAttributes(nativePath(u"/a"), sys::kAttributeArchive);
    folder.recordHide(nativePath(u"/e"), list::EntryKind::Folder);
    disk.setAttributes(nativePath(u"/e"), kHiddenWord);
    disk.forgetWrites();
    folder.undo(saved);
    // The pass writes different items side by side, in any order.
    std::vector<support::MemoryFileSystem::Write> writes = disk.writes();
    std::sort(writes.begin(), writes.end(), [](const auto& one, const auto& other) { return one.path < other.path; });
    EXPECT_EQ(writes, (std::vector<support::MemoryFileSystem::Write>{{nativePath(u"/a"), kHiddenWord},
                                                                     {nativePath(u"/e"), 0x20}}));
}

// After an empty list was saved the list file is gone, and undo's pass hides
// the restored lines' targets again: they are written down first, and undo
// changes nothing when they cannot be.
TEST_F(DataFolderTest, UndoWritesDownTheRestoredHidesThatNoListFileHolds) {
    loggedIn();
    const std::u16string photos = nativePath(u"/photos");
    disk.addFolder(photos, kHiddenWord);
    const Lines saved = {folderLine(photos, true), folderLine(nativePath(u"/shown"), false)};
    folder.saveList(0, saved);
    EXPECT_EQ(folder.undo(saved).relisted, Lines{});
    EXPECT_FALSE(recordOnDisk());  // the list file holds them

    folder.saveEmptyList();
    files.fail(FaultOperation::Write, folder.recoveryFilePath());
    EXPECT_THROW(folder.undo(saved), sys::SystemError);
    EXPECT_FALSE(recordOnDisk());
    files.heal(FaultOperation::Write, folder.recoveryFilePath());
    EXPECT_EQ(folder.undo(saved).relisted, Lines{});
    EXPECT_EQ(recordOnDisk(), Lines{folderLine(photos, true)});
    // A save that writes them lets go of them.
    folder.saveList(0, saved);
    EXPECT_FALSE(recordOnDisk());
}

TEST_F(DataFolderTest, ANewPasswordReplacesTheFileWhateverItHoldsOrLeavesItWhole) {
    loggedIn();
    const std::optional<std::string> old = contentOf(folder.passwordFilePath());
    for (const FaultOperation fault : {FaultOperation::CreateFile, FaultOperation::Write, FaultOperation::Rename}) {
        files.fail(fault, folder.passwordFilePath());
        EXPECT_THROW(folder.logIn(u"new", keyDigits, kIterations, true), sys::SystemError);
        EXPECT_EQ(contentOf(folder.passwordFilePath()), old);
        files.heal(fault, folder.passwordFilePath());
    }
    const DataFolder::Login changed = folder.logIn(u"new", keyDigits, kIterations, true);
    EXPECT_EQ(changed.verdict, PasswordVerdict::Accepted);
    EXPECT_EQ(logIn(u"secret").verdict, PasswordVerdict::Wrong);
    EXPECT_EQ(logIn(u"new").verdict, PasswordVerdict::Accepted);

    // A damaged file is replaced as well: the entry is not checked against it.
    putFile(folder.passwordFilePath(), "");
    EXPECT_EQ(folder.logIn(u"newer", keyDigits, kIterations, true).verdict, PasswordVerdict::Accepted);
    EXPECT_EQ(logIn(u"newer").verdict, PasswordVerdict::Accepted);
}

TEST_F(DataFolderTest, ADamagedPasswordThatCannotBeDeletedIsReportedWithTheReason) {
    putFile(folder.passwordFilePath(), "");
    ASSERT_EQ(logIn(u"secret").verdict, PasswordVerdict::Damaged);
    files.fail(FaultOperation::Delete, folder.passwordFilePath());
    try {
        folder.deleteDamagedPassword();
        ADD_FAILURE() << "no error";
    } catch (const sys::SystemError& error) {
        EXPECT_NE(std::string(error.what()).find("Отказано в доступе."), std::string::npos) << error.what();
    }
    files.heal(FaultOperation::Delete, folder.passwordFilePath());
    folder.deleteDamagedPassword();
    EXPECT_EQ(logIn(u"new").verdict, PasswordVerdict::Accepted);
}

// A disk whose lock answers as the test says: as on a file system without
// locks, with a failure of its own, or with a lock that is lost meanwhile.
class LockAnsweringDisk : public support::ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;

    enum class Answer { Taken, NoLocks, Failed };
    Answer answer = Answer::Taken;
    // What the lock taken answers when asked whether it still holds.
    sys::LockCheck lockCheck = sys::LockCheck::held();

    sys::LockAttempt lockFile(const std::u16string&) override {
        sys::LockAttempt attempt;
        switch (answer) {
            case Answer::Taken: attempt.lock = std::make_unique<Lock>(lockCheck); break;
            case Answer::NoLocks:
                attempt.noLocks = true;
                attempt.reason = "Нет доступных блокировок.";
                break;
            case Answer::Failed: attempt.reason = "Это папка, а не файл."; break;
        }
        return attempt;
    }

private:
    class Lock : public sys::FileLock {
    public:
        explicit Lock(const sys::LockCheck& check) : check_(check) {}
        sys::LockCheck stillHeld() override { return check_; }

    private:
        const sys::LockCheck& check_;
    };
};

class DataFolderLockTest : public DataFolderTest {
protected:
    LockAnsweringDisk lockingDisk{files};
    DataFolder lockedFolder{lockingDisk, crypto, kWork};

    DataFolder::Login logInThere() { return lockedFolder.logIn(u"secret", keyDigits, kIterations); }
};

TEST_F(DataFolderLockTest, WhereTheFileSystemKeepsNoLocksTheLoginGoesOnWithout) {
    lockingDisk.answer = LockAnsweringDisk::Answer::NoLocks;
    EXPECT_EQ(logInThere().verdict, PasswordVerdict::Accepted);
    lockedFolder.saveList(0, {folderLine(nativePath(u"/work/d"), false)});
    EXPECT_TRUE(contentOf(lockedFolder.listFilePath()));
}

TEST_F(DataFolderLockTest, ALockThatFailsForAnyOtherReasonEndsTheLoginNamingTheFileAndTheReason) {
    lockingDisk.answer = LockAnsweringDisk::Answer::Failed;
    try {
        logInThere();
        ADD_FAILURE() << "no error";
    } catch (const sys::SystemError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Lock KZ.ini"), std::string::npos) << text;
        EXPECT_NE(text.find("Это папка, а не файл."), std::string::npos) << text;
    }
    EXPECT_FALSE(contentOf(lockedFolder.passwordFilePath()));  // the password was not looked at
}

struct LostLockCase {
    const char* name;
    sys::LockCheck check;
    // What every refused write reports: the lock file or the data folder, and why.
    bool namesTheFolder;
    const char* reason;
    friend void PrintTo(const LostLockCase& c, std::ostream* out) { *out << c.name; }
};

class LostLockTest : public DataFolderLockTest, public testing::WithParamInterface<LostLockCase> {};

// A lock file replaced behind the program's back, or a data folder that has
// gone from its path (its disk pulled out) or cannot be reached: no write
// goes into the folder, and each refusal says which it is.
TEST_P(LostLockTest, StopsEveryWriteIntoTheFolderSayingWhy) {
    const LostLockCase& c = GetParam();
    ASSERT_EQ(logInThere().verdict, PasswordVerdict::Accepted);
    const std::optional<std::string> password = contentOf(lockedFolder.passwordFilePath());
    lockingDisk.lockCheck = c.check;
    const std::string report =
        c.namesTheFolder
            ? sys::fileErrorText(sys::FileOperation::OpenFolder, kDataFolder, c.reason)
            : sys::fileErrorText(sys::FileOperation::WriteFile, app::dataFilePath(kWork, app::kLockFileName), c.reason);

    const auto expectRefused = [&](const std::function<void()>& write) {
        try {
            write();
            ADD_FAILURE() << "no error";
        } catch (const sys::SystemError& error) {
            EXPECT_EQ(std::string(error.what()), report);
        }
    };
    expectRefused([&] { lockedFolder.saveList(0, {folderLine(nativePath(u"/work/d"), false)}); });
    EXPECT_FALSE(contentOf(lockedFolder.listFilePath()));
    expectRefused([&] { lockedFolder.saveEmptyList(); });
    expectRefused([&] { lockedFolder.recordHide(nativePath(u"/work/d"), list::EntryKind::Folder); });
    EXPECT_FALSE(recordOnDisk());
    expectRefused([&] { lockedFolder.logIn(u"new", keyDigits, kIterations, true); });
    EXPECT_EQ(contentOf(lockedFolder.passwordFilePath()), password);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LostLockTest,
    testing::Values(LostLockCase{"Replaced", sys::LockCheck::replaced(), false, sys::kLockFileReplacedReason},
                    LostLockCase{"FolderGone", sys::LockCheck::folderLost("Нет такого файла или папки."), true,
                                 "Нет такого файла или папки."},
                    LostLockCase{"FolderUnreachable", sys::LockCheck::folderLost("Ошибка ввода-вывода."), true,
                                 "Ошибка ввода-вывода."}),
    [](const testing::TestParamInfo<LostLockCase>& param) { return std::string(param.param.name); });

// Once an empty list is saved as no file and nothing was hidden since, there
// is nothing left to save, and the data folder need not be there for that.
TEST_F(DataFolderLockTest, AnEmptyListSavedNeedsTheFolderNoMore) {
    const DataFolder::Login login = logInThere();
    ASSERT_EQ(login.verdict, PasswordVerdict::Accepted);
    EXPECT_TRUE(lockedFolder.recoverHides(login.recorded, login.recordedTargets, {}).empty());
    EXPECT_TRUE(lockedFolder.emptyListSaved()) << "no list file at the login";
    lockedFolder.saveList(0, {folderLine(nativePath(u"/work/d"), false)});
    EXPECT_FALSE(lockedFolder.emptyListSaved());
    lockedFolder.saveEmptyList();
    EXPECT_TRUE(lockedFolder.emptyListSaved());
    lockedFolder.recordHide(nativePath(u"/work/d"), list::EntryKind::Folder);
    EXPECT_FALSE(lockedFolder.emptyListSaved()) << "a hide to forget";
    lockedFolder.saveEmptyList();
    EXPECT_TRUE(lockedFolder.emptyListSaved());
    // The folder gone: the answer needs no disk.
    lockingDisk.lockCheck = sys::LockCheck::folderLost("Нет такого файла или папки.");
    EXPECT_TRUE(lockedFolder.emptyListSaved());
}

}  // namespace
