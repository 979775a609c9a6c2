// The target commands on the main window, against an in-memory disk: the
// cases the real disk cannot stage (a line that is only a tag survives no
// login; a file in the root folder), and what only shows while a command runs.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "app/data_paths.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "support/headless_program.h"
#include "support/memory_file_system.h"
#include "support/trivial_crypto.h"
#include "sys/cp1251.h"
#include "ui/headless/headless_desktop.h"
#include "ui/headless/headless_window.h"

namespace {

using ui::headless::HeadlessDesktop;
// A plain function, not a pointer to member: GCC's UBSan at -O0 reports calls
// through member pointers to functions at unaligned addresses as misaligned.
using Command = void (*)(app::MainWindow&);

const std::u16string kKept = support::nativePath(u"/data/kept");
const std::u16string kGone = support::nativePath(u"/data/gone");
const std::u16string kHiddenFolder = support::nativePath(u"/data/hidden");
const std::u16string kForeignName = support::nativePath(u"/data/日本");  // outside Windows-1251
const std::u16string kRootFile = support::nativePath(u"/notes.txt");

// Notes the cursor whenever the pass reads a target.
class CursorWatchingFileSystem : public support::MemoryFileSystem {
public:
    explicit CursorWatchingFileSystem(const ui::Desktop& desktop) : desktop_(desktop) {}
    sys::ItemStatus status(std::u16string_view path) override {
        {
            // The pass reads from several threads at once.
            const std::lock_guard<std::mutex> hold(seenLock_);
            cursorsSeen.push_back(desktop_.cursor());
        }
        return MemoryFileSystem::status(path);
    }
    std::vector<ui::Cursor> cursorsSeen;

private:
    std::mutex seenLock_;
    const ui::Desktop& desktop_;
};

class TargetCommandsTest : public testing::Test {
protected:
    void setLines(std::vector<std::u16string> lines, int selected) {
        form.entryList.setLines(std::move(lines));
        form.entryList.select(selected);
    }
    std::vector<HeadlessDesktop::Event> takeEvents() {
        std::vector<HeadlessDesktop::Event> events(desktop.events().begin(), desktop.events().end());
        desktop.events().clear();
        return events;
    }

    HeadlessDesktop desktop;
    CursorWatchingFileSystem files{desktop};
    support::TrivialCrypto crypto;
    support::HeadlessProgram program{files, crypto, desktop};
    app::MainWindow& form = program.create();
    ui::headless::HeadlessWindow& window = program.window();
};

// A line that is only a tag names nothing: each command refuses with its own
// message and changes nothing.
struct TagOnlyCase {
    const char* name;
    const std::u16string* tag;
    Command command;
    std::u16string message;
};

void PrintTo(const TagOnlyCase& c, std::ostream* os) { *os << c.name; }

class TagOnlyLineTest : public TargetCommandsTest, public testing::WithParamInterface<TagOnlyCase> {};

TEST_P(TagOnlyLineTest, RefusesWithTheCommandsMessage) {
    setLines({*GetParam().tag}, 0);
    GetParam().command(form);
    const std::vector<HeadlessDesktop::Event> events = takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, HeadlessDesktop::EventKind::Message);
    EXPECT_EQ(events[0].text, GetParam().message);
    EXPECT_EQ(form.entryList.lines(), std::vector<std::u16string>{*GetParam().tag});
    EXPECT_FALSE(form.state().listModified);
    EXPECT_TRUE(files.writes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TagOnlyLineTest,
    testing::Values(
        TagOnlyCase{"HideFolder", &list::TagFolderShown, [](app::MainWindow& f) { f.hideSelected(); },
                    u"Этой папки нет"},
        TagOnlyCase{"HideFile", &list::TagFileShown, [](app::MainWindow& f) { f.hideSelected(); }, u"Этого файла нет"},
        TagOnlyCase{"ShowFolder", &list::TagFolderHidden, [](app::MainWindow& f) { f.showSelected(); },
                    u"Этой папки нет"},
        TagOnlyCase{"ShowFile", &list::TagFileHidden, [](app::MainWindow& f) { f.showSelected(); }, u"Этого файла нет"},
        TagOnlyCase{"OpenEntry", &list::TagFolderShown, [](app::MainWindow& f) { f.openSelected(); }, u"Нечего нет"},
        TagOnlyCase{"OpenFile", &list::TagFileShown, [](app::MainWindow& f) { f.openSelectedFile(); },
                    u"Этого файла нет"},
        TagOnlyCase{"OpenFolderWithFile", &list::TagFileShown, [](app::MainWindow& f) { f.openFileFolder(); },
                    u"Этого файла нет"},
        TagOnlyCase{"OpenFolder", &list::TagFolderShown, [](app::MainWindow& f) { f.openSelectedFolder(); },
                    u"Этой папки нет."}),
    [](const testing::TestParamInfo<TagOnlyCase>& param) { return std::string(param.param.name); });

TEST_F(TargetCommandsTest, AFileInTheRootOpensTheRootFolder) {
    files.addFile(kRootFile, 0x06);
    setLines({kRootFile + list::TagFileHidden}, 0);
    form.openFileFolder();
    const std::vector<HeadlessDesktop::Event> events = takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, HeadlessDesktop::EventKind::Opened);
    EXPECT_EQ(events[0].text, support::nativePath(u"/"));
    EXPECT_EQ(files.attributes(kRootFile), 0x06u);
}

TEST_F(TargetCommandsTest, TheReconcilePassRunsUnderTheHourglass) {
    files.addFolder(kKept);
    setLines({kKept + list::TagFolderShown, kGone + list::TagFileShown}, 1);
    form.reconcileEntries(app::ReconcileVariant::Login);

    ASSERT_FALSE(files.cursorsSeen.empty());
    for (ui::Cursor seen : files.cursorsSeen) EXPECT_EQ(seen, ui::Cursor::Hourglass);
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Default);
    EXPECT_EQ(form.entryList.lines(), std::vector<std::u16string>{kKept + list::TagFolderShown});
    EXPECT_EQ(form.entryList.selectedIndex(), 0);
    EXPECT_EQ(form.focused(), &form.entryList);
}

TEST_F(TargetCommandsTest, TheReconcilePassGivesBackTheCursorItFound) {
    files.addFolder(kKept);
    setLines({kKept + list::TagFolderShown}, 0);
    desktop.setCursor(ui::Cursor::Hourglass);  // a caller that is busy itself
    form.reconcileEntries(app::ReconcileVariant::Undo);
    EXPECT_EQ(desktop.cursor(), ui::Cursor::Hourglass);
}

TEST_F(TargetCommandsTest, AnEmptyListIsNotTouchedAtAll) {
    form.setFocus(&form.passwordField);
    form.reconcileEntries(app::ReconcileVariant::Login);
    EXPECT_TRUE(desktop.cursorHistory().empty());
    EXPECT_EQ(form.focused(), &form.passwordField);
    EXPECT_FALSE(form.state().listModified);
}

TEST_F(TargetCommandsTest, OnlyTheLoginPassTakesTheFocus) {
    files.addFolder(kKept);
    setLines({kKept + list::TagFolderShown}, 0);
    form.setFocus(&form.passwordField);
    form.reconcileEntries(app::ReconcileVariant::Undo);
    EXPECT_EQ(form.focused(), &form.passwordField);
}

// The login pass reads lines as the list file stores them: a character the
// code page cannot hold no longer names the target, so the line goes; undo
// reads the line itself and keeps it.
TEST_F(TargetCommandsTest, APathTheCodePageCannotHoldIsLostOnlyAtLogin) {
    files.addFolder(kForeignName);
    const std::u16string line = kForeignName + list::TagFolderShown;

    setLines({line}, 0);
    form.reconcileEntries(app::ReconcileVariant::Undo);
    EXPECT_EQ(form.entryList.lines(), std::vector<std::u16string>{line});
    EXPECT_FALSE(form.state().listModified);

    form.reconcileEntries(app::ReconcileVariant::Login);
    EXPECT_TRUE(form.entryList.lines().empty());
    EXPECT_TRUE(form.state().listModified);
}

// Undo reads each saved line's target and writes only what changed: after
// a line was deleted, a hidden target that its line records hidden gets no
// write at all, and nor does any other.
TEST_F(TargetCommandsTest, UndoAfterDeletingALineWritesNoTargetThatReadsAsItsLineRecords) {
    const std::u16string shown = kHiddenFolder + u" shown";
    files.addFolder(kHiddenFolder, 0x06);
    files.addFolder(shown);
    const std::vector<std::u16string> saved = {kHiddenFolder + list::TagFolderHidden, shown + list::TagFolderShown};
    // The snapshot as the list file holds it.
    files.addFile(app::dataFilePath(files.currentDirectory(), app::kListFileName), sys::kAttributeArchive,
                  storage::encodeListFile(120, saved).bytes);
    form.state().savedList = saved;
    form.state().savedWidth = 120;
    setLines(saved, 0);
    form.deleteSelected();
    ASSERT_EQ(form.entryList.count(), 1);

    form.undoChanges();
    EXPECT_TRUE(files.writes().empty());
    EXPECT_EQ(files.attributes(kHiddenFolder), 0x16u);
    EXPECT_EQ(form.entryList.lines(), saved);
    EXPECT_EQ(form.state().maxItemWidth, 120);
    EXPECT_EQ(form.entryList.horizontalExtent(), 130);
    EXPECT_EQ(form.entryList.selectedIndex(), 0);
    EXPECT_TRUE(form.state().listModified);
}

}  // namespace
