#include "targets/reconcile.h"

#include <gtest/gtest.h>

#include <optional>

#include "list/entry_line.h"
#include "support/fault_injecting_file_system.h"
#include "support/memory_file_system.h"
#include "targets/recorded_hide.h"
#include "targets/target_attributes.h"

namespace {

using list::EntryKind;
using targets::LineOutcome;

// Reading a line: both variants must find the same kind, state and path on
// lines the list file can hold.
TEST(ReadRecordedEntry, BothVariantsAgreeOnTheFourTags) {
    // These letters, the space and the digits all exist in Windows-1251, so the converting variant
    // must give the path back unchanged. A character outside that code page would break the
    // comparison for that variant alone.
    const std::u16string path = u"/дом/Мои документы/отчёт 2024.txt";
    for (EntryKind kind : {EntryKind::Folder, EntryKind::File}) {
        for (bool hidden : {false, true}) {
            // Building the line with the list's own writer makes this a round trip: a tag changed
            // in the writer but not in the readers fails here.
            const std::u16string line = list::buildEntryLine(path, kind, hidden);
            // A RecordedEntry views its path instead of owning it, so the line and this deque must
            // outlive the entries checked below. A deque also keeps earlier strings in place when
            // another is appended.
            std::deque<std::u16string> converted;
            for (const targets::RecordedEntry& entry :
                 {targets::readRecordedEntry(line), targets::readRecordedEntryCp1251(line, converted)}) {
                EXPECT_EQ(entry.kind, kind);
                EXPECT_EQ(entry.hidden, hidden);
                EXPECT_EQ(entry.path, path);
            }
        }
    }
}

// The login reads a line as the list file holds it, in Windows-1251: a
// character the code page cannot hold is '?', a pair beyond the basic plane
// one '?'. Undo reads the line as it stands.
TEST(ReadRecordedEntry, LoginVariantReadsThePathAsTheCodePageHoldsIt) {
    struct Case {
        std::u16string path;
        EntryKind kind;
        std::u16string loginPath;
    };
    const Case cases[] = {
        {u"/data/日本", EntryKind::Folder, u"/data/??"},
        {u"/data/\U0001F600", EntryKind::File, u"/data/?"},
    };
    for (const Case& c : cases) {
        const std::u16string line = list::buildEntryLine(c.path, c.kind, true);
        std::deque<std::u16string> converted;
        const targets::RecordedEntry entry = targets::readRecordedEntryCp1251(line, converted);
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_TRUE(entry.hidden);
        EXPECT_EQ(entry.path, c.loginPath);
        // The plain variant reads the same line without loss, so for such names the two variants
        // yield different paths and look at different places on the disk.
        EXPECT_EQ(targets::readRecordedEntry(line).path, c.path);
    }
}

TEST(ReadRecordedEntry, ShortLinesAreOfNeitherKindOrHaveNoPath) {
    EXPECT_EQ(targets::readRecordedEntry(u"ПАПКА").kind, EntryKind::Neither);
    std::deque<std::u16string> converted;
    EXPECT_EQ(targets::readRecordedEntryCp1251(u"ПАПКА", converted).kind, EntryKind::Neither);
    // A tag with nothing after it is still a valid tag: kind and state are read and the path comes
    // out empty. Such a line is not rejected while reading; the decision step removes it because
    // of its empty path.
    const targets::RecordedEntry tagOnly = targets::readRecordedEntryCp1251(list::TagFileHidden, converted);
    EXPECT_EQ(tagOnly.kind, EntryKind::File);
    EXPECT_TRUE(tagOnly.hidden);
    EXPECT_EQ(tagOnly.path, u"");
}

// One line of the pass against a disk: what is on the disk at the path, what
// the line records, and what the pass must do.
struct DiskItem {
    // With None nothing is put on the disk and the word beside it is not used; the table writes 0
    // there.
    enum Kind { None, Folder, File } kind;
    sys::AttributeWord word;
};

struct ReconcileCase {
    const char* name;
    EntryKind kind;
    bool recordedHidden;
    std::u16string path;
    DiskItem atPath;
    bool parentFolderExists;
    LineOutcome outcome;
    std::optional<sys::AttributeWord> written;  // nothing: the path is not written
    // The parent folder is there as the empty mount point of a volume that is away.
    bool parentOnVolumeAway = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const ReconcileCase& c, std::ostream* os) { *os << c.name; }

class ReconcileTargetTest : public testing::TestWithParam<ReconcileCase> {};

TEST_P(ReconcileTargetTest, BringsTheTargetToItsRecordedStateOrDropsTheLine) {
    const ReconcileCase& c = GetParam();
    support::MemoryFileSystem files;
    files.addFolder(support::nativePath(u"/root"));
    if (c.parentFolderExists) files.addFolder(support::nativePath(u"/root/media"));
    if (c.parentOnVolumeAway) files.setVolumeAway(support::nativePath(u"/root/media"));
    if (c.atPath.kind == DiskItem::Folder) files.addFolder(c.path, c.atPath.word);
    if (c.atPath.kind == DiskItem::File) files.addFile(c.path, c.atPath.word);

    const LineOutcome outcome = targets::reconcileTarget(files, {c.kind, c.recordedHidden, c.path});

    EXPECT_EQ(outcome, c.outcome);
    if (c.written) {
        ASSERT_EQ(files.writes().size(), 1u);
        EXPECT_EQ(files.writes().front(), (support::MemoryFileSystem::Write{c.path, *c.written}));
    } else {
        EXPECT_TRUE(files.writes().empty());
    }
}

constexpr auto kFolder = EntryKind::Folder;
constexpr auto kFile = EntryKind::File;
constexpr auto kNeither = EntryKind::Neither;
// Its parent must remain the media folder that the tests here add by hand; if the two drift apart,
// the cases for a missing target in an existing folder find no holder and keep their lines.
const std::u16string kTarget = support::nativePath(u"/root/media/target");

INSTANTIATE_TEST_SUITE_P(
    Lines, ReconcileTargetTest,
    testing::Values(
        ReconcileCase{"HiddenFileShownOnDiskIsHidden",
                      kFile,
                      true,
                      kTarget,
                      {DiskItem::File, 0x20},
                      true,
                      LineOutcome::Keep,
                      0x06},
        ReconcileCase{"ShownFolderHiddenOnDiskIsShown",
                      kFolder,
                      false,
                      kTarget,
                      {DiskItem::Folder, 0x16},
                      true,
                      LineOutcome::Keep,
                      0x20},
        ReconcileCase{"HiddenFolderHiddenOnDiskIsLeft",
                      kFolder,
                      true,
                      kTarget,
                      {DiskItem::Folder, 0x16},
                      true,
                      LineOutcome::Keep,
                      std::nullopt},
        ReconcileCase{"ShownFolderWithArchiveIsLeft",
                      kFolder,
                      false,
                      kTarget,
                      {DiskItem::Folder, 0x30},
                      true,
                      LineOutcome::Keep,
                      std::nullopt},
        ReconcileCase{"HiddenFileAlsoReadOnlyIsRehidden",
                      kFile,
                      true,
                      kTarget,
                      {DiskItem::File, 0x07},
                      true,
                      LineOutcome::Keep,
                      0x06},
        ReconcileCase{"ShownFileWithArchiveAndHiddenIsShown",
                      kFile,
                      false,
                      kTarget,
                      {DiskItem::File, 0x26},
                      true,
                      LineOutcome::Keep,
                      0x20},
        ReconcileCase{"ShownFileReadOnlyAndHiddenIsLeft",
                      kFile,
                      false,
                      kTarget,
                      {DiskItem::File, 0x27},
                      true,
                      LineOutcome::Keep,
                      std::nullopt},
        ReconcileCase{"HiddenFileHiddenOnDiskIsLeft",
                      kFile,
                      true,
                      kTarget,
                      {DiskItem::File, 0x06},
                      true,
                      LineOutcome::Keep,
                      std::nullopt},
        // Hide and show act on either kind: the line stays with the item it
        // names, which gets the state the line records.
        ReconcileCase{"FileLineNamingAShownFolderHidesIt",
                      kFile,
                      true,
                      kTarget,
                      {DiskItem::Folder, 0x10},
                      true,
                      LineOutcome::Keep,
                      0x06},
        ReconcileCase{"FolderLineNamingAHiddenFileShowsIt",
                      kFolder,
                      false,
                      kTarget,
                      {DiskItem::File, 0x06},
                      true,
                      LineOutcome::Keep,
                      0x20},
        ReconcileCase{"FolderLineNamingAHiddenFileRecordedHiddenLeavesIt",
                      kFolder,
                      true,
                      kTarget,
                      {DiskItem::File, 0x06},
                      true,
                      LineOutcome::Keep,
                      std::nullopt},
        ReconcileCase{"FileLineNamingAShownFolderRecordedShownLeavesIt",
                      kFile,
                      false,
                      kTarget,
                      {DiskItem::Folder, 0x10},
                      true,
                      LineOutcome::Keep,
                      std::nullopt},
        ReconcileCase{"MissingFileInAnExistingFolderGoes",
                      kFile,
                      false,
                      kTarget,
                      {DiskItem::None, 0},
                      true,
                      LineOutcome::Remove,
                      std::nullopt},
        ReconcileCase{"MissingFolderInAnExistingFolderGoes",
                      kFolder,
                      true,
                      kTarget,
                      {DiskItem::None, 0},
                      true,
                      LineOutcome::Remove,
                      std::nullopt},
        ReconcileCase{"FileOnAMissingMediumStays",
                      kFile,
                      true,
                      kTarget,
                      {DiskItem::None, 0},
                      false,
                      LineOutcome::Keep,
                      std::nullopt},
        ReconcileCase{"FolderOnAMissingMediumStays",
                      kFolder,
                      false,
                      kTarget,
                      {DiskItem::None, 0},
                      false,
                      LineOutcome::Keep,
                      std::nullopt},
        // Its folder is there, but as the empty mount point of a stick that is out.
        ReconcileCase{"FileOnAVolumeAwayWhoseMountPointStaysStays",
                      kFile,
                      true,
                      kTarget,
                      {DiskItem::None, 0},
                      true,
                      LineOutcome::Keep,
                      std::nullopt,
                      true},
        ReconcileCase{"FolderOnAVolumeAwayWhoseMountPointStaysStays",
                      kFolder,
                      false,
                      kTarget,
                      {DiskItem::None, 0},
                      true,
                      LineOutcome::Keep,
                      std::nullopt,
                      true},
        // The volume away leaves what is there to the line's state.
        ReconcileCase{"PresentFolderUnderAMountPointCountedAwayIsHidden",
                      kFolder,
                      true,
                      kTarget,
                      {DiskItem::Folder, 0x10},
                      true,
                      LineOutcome::Keep,
                      0x06,
                      true},
        ReconcileCase{"LineOfNeitherKindLeavesAHiddenTargetAlone",
                      kNeither,
                      false,
                      kTarget,
                      {DiskItem::File, 0x06},
                      true,
                      LineOutcome::Keep,
                      std::nullopt},
        ReconcileCase{"LineOfNeitherKindWithNothingThereStays",
                      kNeither,
                      false,
                      kTarget,
                      {DiskItem::None, 0},
                      true,
                      LineOutcome::Keep,
                      std::nullopt},
        ReconcileCase{
            "EmptyPathGoes", kFolder, true, u"", {DiskItem::None, 0}, false, LineOutcome::Remove, std::nullopt}),
    [](const testing::TestParamInfo<ReconcileCase>& param) { return std::string(param.param.name); });

// The per-line decision depends on the line and its one status read alone.
TEST(DecideLine, ATargetThatCannotBeToldKeepsItsLineUntouched) {
    // The decision takes a status value and no file system, so a failed read can be handed in
    // directly, without a disk that fails.
    const sys::ItemStatus unknown = sys::ItemStatus::cannotTell("Ошибка ввода-вывода.");
    for (EntryKind kind : {kFolder, kFile}) {
        for (bool hidden : {false, true}) {
            EXPECT_EQ(targets::decideLine({kind, hidden, kTarget}, unknown), targets::LineAction::Keep);
        }
    }
    // A target not found does not settle the line by itself. The decision hands back a condition,
    // and the caller has to look at the holding folder to turn it into Remove or Keep.
    EXPECT_EQ(targets::decideLine({kFolder, true, kTarget}, sys::ItemStatus::notFound()),
              targets::LineAction::RemoveIfHolderThere);
    EXPECT_EQ(targets::decideLine({kFolder, true, kTarget}, sys::ItemStatus::present(0x10)), targets::LineAction::Hide);
    EXPECT_EQ(targets::decideLine({kFile, false, kTarget}, sys::ItemStatus::present(0x06)), targets::LineAction::Show);
    // An empty path outranks the status: the same unknown status that kept the lines above does
    // not save this one. The path must therefore be tested before the status.
    EXPECT_EQ(targets::decideLine({kFile, false, u""}, unknown), targets::LineAction::Remove);
}

// An item of the other kind than the line records is the one its hide or
// show acted on: both passes bring it to the line's state and keep the line.
TEST(DecideLine, AnItemOfTheOtherKindGetsTheLinesStateInBothPasses) {
    using targets::LineAction;
    using targets::PassVariant;
    struct Case {
        EntryKind kind;
        bool recordedHidden;
        sys::AttributeWord word;  // of the item of the other kind
        LineAction action;
    };
    const Case cases[] = {
        {kFile, true, 0x10, LineAction::Hide},    // a file line, now a shown folder
        {kFile, true, 0x16, LineAction::Keep},    // ... a hidden folder
        {kFile, false, 0x16, LineAction::Show},   // recorded shown, a hidden folder
        {kFile, false, 0x30, LineAction::Keep},   // recorded shown, a shown folder
        {kFolder, true, 0x20, LineAction::Hide},  // a folder line, now a shown file
        {kFolder, true, 0x06, LineAction::Keep},  {kFolder, false, 0x06, LineAction::Show},
        {kFolder, false, 0x26, LineAction::Show},
    };
    for (const Case& c : cases)
        for (const PassVariant variant : {PassVariant::Login, PassVariant::Undo})
            EXPECT_EQ(
                targets::decideLine({c.kind, c.recordedHidden, kTarget}, sys::ItemStatus::present(c.word), variant),
                c.action)
                << static_cast<int>(c.kind) << " " << c.recordedHidden << " " << c.word << " "
                << static_cast<int>(variant);
}

// Not found at the target and "cannot tell" at its folder: the folder may well
// be there, so the line stays.
TEST(ReconcileTarget, AHolderThatCannotBeToldKeepsTheLine) {
    // The target itself is left out, so its own read says not found and the result hangs on the
    // holding folder. The fault layer passes calls on to this disk, which is declared first so
    // that it outlives the layer.
    support::MemoryFileSystem disk;
    disk.addFolder(support::nativePath(u"/root/media"));
    support::FaultInjectingFileSystem files(disk);
    files.fail(support::FaultOperation::Stat, support::nativePath(u"/root/media"));
    EXPECT_EQ(targets::reconcileTarget(files, {kFile, true, kTarget}), LineOutcome::Keep);
    // Disk and line stay the same and just the fault is lifted, so the change from Keep to Remove
    // comes from the folder's read alone.
    files.heal(support::FaultOperation::Stat, support::nativePath(u"/root/media"));
    EXPECT_EQ(targets::reconcileTarget(files, {kFile, true, kTarget}), LineOutcome::Remove);
}

// Being on a line settles the matter first, even for an unknown or missing target. Without a line
// the word decides: 0x06, 0x16 and 0x26 still count as hidden, while 0x27, 0x20 and 0x10 do not.
TEST(JudgeRecordedHide, OnlyAHiddenTargetWithNoLineIsMissedAndOnlyAnUnknownOneKept) {
    using targets::RecordedHide;
    const sys::ItemStatus unknown = sys::ItemStatus::cannotTell("Отказано в доступе.");
    const sys::ItemStatus gone = sys::ItemStatus::notFound();
    struct Case {
        bool onALine;
        sys::ItemStatus target;
        // In the table this changes the verdict just for a target that is not found and on no
        // line: Settled when true, Undecided when false.
        bool holderThere;
        RecordedHide verdict;
    };
    const Case cases[] = {
        {false, sys::ItemStatus::present(0x16), true, RecordedHide::HiddenWithoutLine},
        {false, sys::ItemStatus::present(0x06), true, RecordedHide::HiddenWithoutLine},
        {false, sys::ItemStatus::present(0x26), true, RecordedHide::HiddenWithoutLine},  // edited since, still hidden
        {false, sys::ItemStatus::present(0x27), true, RecordedHide::Settled},            // made read-only since
        {false, sys::ItemStatus::present(0x20), true, RecordedHide::Settled},            // shown since, by any means
        {false, sys::ItemStatus::present(0x10), true, RecordedHide::Settled},
        {false, gone, true, RecordedHide::Settled},
        // Its volume is away (or its folder cannot be told): not gone, as for a line.
        {false, gone, false, RecordedHide::Undecided},
        {false, unknown, true, RecordedHide::Undecided},
        {true, sys::ItemStatus::present(0x16), true, RecordedHide::Settled},
        {true, unknown, true, RecordedHide::Settled},
        {true, gone, false, RecordedHide::Settled},
    };
    // The rows have no names, so the inputs are streamed to show which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(targets::judgeRecordedHide(c.onALine, {c.target, c.holderThere}), c.verdict)
            << c.onALine << " " << c.target.word << " " << c.holderThere;
}

TEST(ReadRecordedTargets, AMissingTargetsHoldingFolderIsLookedAtTrailingSeparatorsAside) {
    support::MemoryFileSystem files;
    files.addFolder(support::nativePath(u"/root"));
    files.addFolder(support::nativePath(u"/root/media"));
    files.addFolder(kTarget, 0x16);
    const std::u16string goneBesideTarget = support::nativePath(u"/root/media/gone/");
    const std::u16string goneFromStick = support::nativePath(u"/root/stick/gone");
    // A stick that is out, its mount point left as an empty folder.
    const std::u16string mountPoint = support::nativePath(u"/root/usb");
    files.addFolder(mountPoint);
    files.setVolumeAway(mountPoint);
    const std::u16string awayWithItsVolume = support::nativePath(u"/root/usb/photos");
    const std::vector<targets::RecordedEntry> entries = {
        {kFolder, true, kTarget},  {kFolder, true, goneBesideTarget}, {kFolder, true, goneFromStick},
        {kNeither, true, kTarget}, {kFile, true, awayWithItsVolume},
    };
    const std::vector<targets::RecordedTarget> found = targets::readRecordedTargets(files, entries, 2);
    ASSERT_EQ(found.size(), entries.size());
    EXPECT_EQ(found[0].status.word, 0x16u);
    EXPECT_TRUE(found[1].status.isNotFound());
    EXPECT_TRUE(found[1].holderThere);
    EXPECT_TRUE(found[2].status.isNotFound());
    EXPECT_FALSE(found[2].holderThere);
    EXPECT_TRUE(found[3].status.isNotFound());  // a line of neither kind names nothing to look at
    EXPECT_TRUE(found[3].holderThere);
    EXPECT_TRUE(found[4].status.isNotFound());
    EXPECT_FALSE(found[4].holderThere);
}

// The line wants the file hidden, so the pass tries to write over 0x20 and is refused. The outcome
// is the same Keep as after a successful write, so a caller cannot tell the two apart by it; the
// unchanged word on the disk is what shows the failure.
TEST(ReconcileTarget, AFailedWriteKeepsTheLineAndIsNotReported) {
    support::MemoryFileSystem files;
    files.addFile(kTarget, 0x20);
    files.failSetAttributes(kTarget);
    EXPECT_EQ(targets::reconcileTarget(files, {kFile, true, kTarget}), LineOutcome::Keep);
    EXPECT_EQ(files.attributes(kTarget), 0x20u);
}

}  // namespace
