// The passes over a whole list run their lines concurrently: they must end
// exactly where the same lines taken one after another end, line for line
// and write for write, whatever the disk holds.
#include "targets/reconcile_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <map>
#include <set>
#include <thread>

#include "support/fault_injecting_file_system.h"
#include "support/memory_file_system.h"
#include "sys/unicode.h"
#include "targets/target_attributes.h"

namespace {

using list::EntryKind;
using support::FaultOperation;
using support::nativePath;
using targets::LineOutcome;
using targets::RecordedEntry;

constexpr auto kFolder = EntryKind::Folder;
constexpr auto kFile = EntryKind::File;
constexpr auto kNeither = EntryKind::Neither;

// A path on a disk that ignores letter case reaches the item its lower-case
// spelling names (ASCII is all the tables below use).
std::u16string lowerCase(std::u16string path) {
    for (char16_t& c : path)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
    return path;
}

// Passes every call on after a short wait, as a device would make it wait,
// so that lines run concurrently overlap; on a case-blind disk, in the
// lower-case spelling.
class SlowDisk : public support::ForwardingFileSystem {
public:
    SlowDisk(sys::FileSystem& inner, bool caseBlind) : ForwardingFileSystem(inner), caseBlind_(caseBlind) {}

    sys::ItemStatus status(std::u16string_view path) override {
        wait();
        return ForwardingFileSystem::status(spelled(path));
    }
    sys::Outcome setAttributes(std::u16string_view path, sys::AttributeWord word) override {
        wait();
        sys::Outcome written = ForwardingFileSystem::setAttributes(spelled(path), word);
        if (written) note(path, word, false);
        return written;
    }
    void noteAttributes(std::u16string_view path, sys::AttributeWord word) override { note(path, word, false); }
    void noteRead(std::u16string_view path, sys::AttributeWord word) override { note(path, word, true); }
    void noteGone(std::u16string_view path) override { note(path, sys::kInvalidAttributes, false); }
    void createDirectory(const std::u16string& path) override { ForwardingFileSystem::createDirectory(spelled(path)); }
    sys::Outcome deleteFile(const std::u16string& path) override {
        return ForwardingFileSystem::deleteFile(spelled(path));
    }
    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override {
        return ForwardingFileSystem::readFile(spelled(path), maxBytes);
    }
    void replaceFile(const std::u16string& path, const std::string& bytes) override {
        ForwardingFileSystem::replaceFile(spelled(path), bytes);
    }
    sys::LockAttempt lockFile(const std::u16string& path) override {
        return ForwardingFileSystem::lockFile(spelled(path));
    }

    // The word each path's second record of what is hidden ends with, as
    // the port says it does: the last word written or noted for it (gone:
    // kInvalidAttributes), or where there is none, the last its first reads
    // noted. The order in which notes of different items arrive is free.
    std::map<std::u16string, sys::AttributeWord> notedWords() const {
        const std::lock_guard<std::mutex> hold(notesLock_);
        std::map<std::u16string, sys::AttributeWord> words = readWords_;
        for (const auto& [path, word] : lastWords_) words[path] = word;
        return words;
    }

private:
    static void wait() { std::this_thread::sleep_for(std::chrono::microseconds(300)); }
    std::u16string spelled(std::u16string_view path) const {
        return caseBlind_ ? lowerCase(std::u16string(path)) : std::u16string(path);
    }
    void note(std::u16string_view path, sys::AttributeWord word, bool read) {
        const std::lock_guard<std::mutex> hold(notesLock_);
        (read ? readWords_ : lastWords_)[spelled(path)] = word;
    }

    bool caseBlind_;
    mutable std::mutex notesLock_;
    std::map<std::u16string, sys::AttributeWord> lastWords_;
    std::map<std::u16string, sys::AttributeWord> readWords_;
};

struct Item {
    enum Kind { Folder, File } kind;
    std::u16string path;
    sys::AttributeWord word;
};

// A disk, what fails on it, and the lines of a list.
struct Tree {
    const char* name;
    std::vector<Item> items;
    std::vector<std::u16string> cannotTell;    // status reads fail there
    std::vector<std::u16string> failedWrites;  // attribute writes fail there
    std::vector<RecordedEntry> lines;
    bool caseBlind = false;
    std::vector<std::u16string> awayVolumes = {};  // folders left empty by a volume that is away
    // The paths the lines view, shared by the tree's copies.
    std::shared_ptr<std::deque<std::u16string>> linePaths = std::make_shared<std::deque<std::u16string>>();

    std::u16string_view linePath(std::u16string path) { return linePaths->emplace_back(std::move(path)); }
};

void PrintTo(const Tree& tree, std::ostream* os) { *os << tree.name; }

// The disk a tree describes, made afresh for each pass.
struct Disk {
    explicit Disk(const Tree& tree) : faults(memory), slow(faults, tree.caseBlind) {
        for (const Item& item : tree.items) {
            const std::u16string path = tree.caseBlind ? lowerCase(item.path) : item.path;
            if (item.kind == Item::Folder)
                memory.addFolder(path, item.word);
            else
                memory.addFile(path, item.word);
        }
        for (const std::u16string& path : tree.cannotTell) faults.fail(FaultOperation::Stat, path);
        for (const std::u16string& path : tree.failedWrites) faults.fail(FaultOperation::SetAttributes, path);
        for (const std::u16string& path : tree.awayVolumes) {
            memory.addFolder(path);
            memory.setVolumeAway(path);
        }
    }

    // Every item's word, and every write as a set: the order in which
    // writes to different items reach the disk is free, nothing else.
    std::vector<std::pair<std::u16string, sys::AttributeWord>> words(const Tree& tree) {
        std::vector<std::pair<std::u16string, sys::AttributeWord>> all;
        for (const Item& item : tree.items) {
            const std::u16string path = tree.caseBlind ? lowerCase(item.path) : item.path;
            all.emplace_back(path, memory.attributes(path));
        }
        return all;
    }
    std::multiset<std::pair<std::u16string, sys::AttributeWord>> writes() const {
        std::multiset<std::pair<std::u16string, sys::AttributeWord>> all;
        for (const support::MemoryFileSystem::Write& write : memory.writes()) all.emplace(write.path, write.word);
        return all;
    }

    support::MemoryFileSystem memory;
    support::FaultInjectingFileSystem faults;
    SlowDisk slow;
};

// The passes as they ran before they were made concurrent: line after line.
std::vector<LineOutcome> loginOneByOne(sys::FileSystem& files, const std::vector<RecordedEntry>& lines) {
    std::vector<LineOutcome> outcomes;
    for (const RecordedEntry& line : lines) outcomes.push_back(targets::reconcileTarget(files, line));
    return outcomes;
}

// Undo as it was first made: every line's target shown, then the login's pass.
std::vector<LineOutcome> undoAsFirstMade(sys::FileSystem& files, const std::vector<RecordedEntry>& lines) {
    for (const RecordedEntry& line : lines)
        if (targets::isTargetHidden(files, line.path)) files.setAttributes(line.path, targets::kShowWord);
    return loginOneByOne(files, lines);
}

std::vector<LineOutcome> loginConcurrently(sys::FileSystem& files, const std::vector<RecordedEntry>& lines) {
    return targets::reconcileTargets(files, lines);
}

using Pass = std::function<std::vector<LineOutcome>(sys::FileSystem&, const std::vector<RecordedEntry>&)>;

void expectSameEnd(const Tree& tree, const Pass& oneByOne, const Pass& concurrently) {
    Disk before(tree);
    Disk now(tree);
    const std::vector<LineOutcome> expected = oneByOne(before.slow, tree.lines);
    const std::vector<LineOutcome> outcomes = concurrently(now.slow, tree.lines);
    EXPECT_EQ(outcomes, expected);
    EXPECT_EQ(now.words(tree), before.words(tree));
    EXPECT_EQ(now.writes(), before.writes());
    EXPECT_EQ(now.slow.notedWords(), before.slow.notedWords());
}

class ConcurrentPassTest : public testing::TestWithParam<Tree> {};

TEST_P(ConcurrentPassTest, LoginPassEndsAsLineAfterLine) {
    expectSameEnd(GetParam(), loginOneByOne, loginConcurrently);
}
// Undo's pass writes each target once at most, where it first showed every
// target and then hid again what the lines record hidden; it ends with the
// same lines, and every target hidden or shown as before.
TEST_P(ConcurrentPassTest, UndoPassEndsAsShowingEveryTargetThenThePassDid) {
    const Tree& tree = GetParam();
    Disk before(tree);
    Disk now(tree);
    const std::vector<LineOutcome> expected = undoAsFirstMade(before.slow, tree.lines);
    const targets::UndoPass pass = targets::undoTargets(now.slow, tree.lines);
    EXPECT_EQ(pass.outcomes, expected);
    const auto expectedWords = before.words(tree);
    const auto words = now.words(tree);
    ASSERT_EQ(words.size(), expectedWords.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(targets::isHiddenWord(words[i].second), targets::isHiddenWord(expectedWords[i].second))
            << sys::utf16ToUtf8(words[i].first);
    }
    EXPECT_LE(now.writes().size(), before.writes().size());
    // It tells the caller of every show it wrote, one line each.
    const auto writes = now.writes();
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(
                  writes.begin(), writes.end(), [](const auto& write) { return write.second == targets::kShowWord; })),
              pass.shownLines.size());
}

const std::u16string kRoot = nativePath(u"/media");
std::u16string at(std::u16string_view name) { return kRoot + sys::kPathSeparator + std::u16string(name); }
// A name in a folder of the root, with the platform's separator between.
std::u16string at(std::u16string_view folder, std::u16string_view name) {
    return at(folder) + sys::kPathSeparator + std::u16string(name);
}

// A line whose path lasts as long as the test program, for the trees below,
// which are values built before any test runs.
RecordedEntry lineOf(EntryKind kind, bool hidden, std::u16string path) {
    static std::deque<std::u16string> paths;
    return {kind, hidden, paths.emplace_back(std::move(path))};
}

// Folders and files of every word the rules tell apart, each listed as
// recorded hidden and as recorded shown.
Tree everyWord() {
    Tree tree{"EveryWordBothWays", {}, {}, {}, {}};
    const sys::AttributeWord words[] = {0x06, 0x07, 0x20, 0x26, 0x02, 0x04, 0x00, 0x21};
    int n = 0;
    for (const sys::AttributeWord word : words) {
        for (const Item::Kind kind : {Item::Folder, Item::File}) {
            const std::u16string path = at(u"item" + std::u16string(1, static_cast<char16_t>(u'a' + n++)));
            tree.items.push_back({kind, path, word});
            for (const bool hidden : {true, false})
                tree.lines.push_back({kind == Item::Folder ? kFolder : kFile, hidden, tree.linePath(path)});
        }
    }
    return tree;
}

// Lines of every sort, shuffled with a fixed seed into a long list in which
// several lines name one target.
Tree longMixedList() {
    Tree tree{"LongMixedList", {}, {}, {}, {}};
    std::mt19937 random(20240611);
    const sys::AttributeWord words[] = {0x06, 0x20, 0x26, 0x07, 0x00};
    std::vector<std::u16string> paths;
    for (int i = 0; i < 120; ++i) {
        const std::u16string folder = at(u"group" + std::u16string(1, static_cast<char16_t>(u'a' + i % 6)));
        const std::u16string path = folder + sys::kPathSeparator + u"t" +
                                    std::u16string(1, static_cast<char16_t>(u'A' + i / 6 % 26)) +
                                    std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        paths.push_back(path);
        switch (i % 8) {
            case 0: break;                                   // missing, its folder there
            case 1: tree.cannotTell.push_back(path); break;  // cannot be told
            case 2:
                tree.items.push_back({Item::File, path, words[random() % 5]});
                tree.failedWrites.push_back(path);
                break;
            case 3:
            case 4: tree.items.push_back({Item::Folder, path, words[random() % 5]}); break;
            default: tree.items.push_back({Item::File, path, words[random() % 5]}); break;
        }
    }
    tree.items.push_back({Item::Folder, at(u"groupa"), 0x10});
    tree.cannotTell.push_back(at(u"groupf"));  // its missing lines' holder cannot be told either
    for (int i = 0; i < 400; ++i) {
        const std::u16string& path = paths[random() % paths.size()];
        const EntryKind kinds[] = {kFolder, kFile, kFolder, kFile, kNeither};
        tree.lines.push_back({kinds[random() % 5], random() % 2 == 0, tree.linePath(path)});
    }
    tree.lines.push_back({kFile, true, u""});
    tree.lines.push_back({kNeither, false, u""});
    return tree;
}

INSTANTIATE_TEST_SUITE_P(
    Trees, ConcurrentPassTest,
    testing::Values(
        everyWord(),
        Tree{"MissingTargetsWhereTheirFolderIs",
             {{Item::Folder, at(u"kept"), 0x16}},
             {},
             {},
             {lineOf(kFolder, true, at(u"kept")), lineOf(kFolder, true, at(u"gone")),
              lineOf(kFile, false, at(u"gone.txt")), lineOf(kFolder, true, at(u"kept"))}},
        Tree{"MissingTargetsOnAMediumNotThere",
             {},
             {},
             {},
             {lineOf(kFolder, true, at(u"absent/a")), lineOf(kFile, false, at(u"absent/b/c.txt")),
              lineOf(kFile, true, at(u""))}},
        Tree{"MissingTargetsOnAVolumeAwayWhoseMountPointStays",
             {{Item::Folder, at(u"kept"), 0x10}},
             {},
             {},
             {lineOf(kFolder, true, at(u"usb", u"a")), lineOf(kFile, false, at(u"usb", u"b.txt")),
              lineOf(kFolder, true, at(u"usb", u"deeper/c")), lineOf(kFolder, true, at(u"kept")),
              lineOf(kFile, true, at(u"gone.txt")), lineOf(kFolder, true, at(u"usb", u"a"))},
             false,
             {at(u"usb")}},
        Tree{"TargetsAndHoldersThatCannotBeTold",
             {{Item::File, at(u"a.txt"), 0x20}, {Item::Folder, at(u"sub"), 0x10}},
             {at(u"a.txt"), at(u"sub"), at(u"lost")},
             {},
             {lineOf(kFile, true, at(u"a.txt")), lineOf(kFolder, false, at(u"sub/x")),
              lineOf(kFolder, true, at(u"lost/y")), lineOf(kFile, true, at(u"a.txt"))}},
        Tree{"LinesOfNeitherKindAndEmptyPaths",
             {{Item::File, at(u"h.txt"), 0x06}, {Item::Folder, at(u"d"), 0x16}},
             {},
             {},
             {lineOf(kNeither, false, at(u"h.txt")),
              lineOf(kNeither, true, at(u"d")),
              lineOf(kNeither, false, at(u"nothing")),
              {kFolder, true, u""},
              {kNeither, false, u""},
              lineOf(kFile, false, at(u"h.txt"))}},
        Tree{"WritesThatFail",
             {{Item::File, at(u"a.txt"), 0x20}, {Item::Folder, at(u"b"), 0x16}, {Item::File, at(u"c.txt"), 0x06}},
             {},
             {at(u"a.txt"), at(u"b")},
             {lineOf(kFile, true, at(u"a.txt")), lineOf(kFolder, false, at(u"b")), lineOf(kFile, false, at(u"c.txt")),
              lineOf(kFile, true, at(u"a.txt"))}},
        Tree{"KindsThatNoLongerMatch",
             {{Item::Folder, at(u"was a file"), 0x16}, {Item::File, at(u"was a folder"), 0x06}},
             {},
             {},
             {lineOf(kFile, true, at(u"was a file")), lineOf(kFolder, true, at(u"was a folder")),
              lineOf(kFolder, true, at(u"was a file"))}},
        Tree{"OneTargetOnLinesThatDisagree",
             {{Item::Folder, at(u"twice"), 0x10}, {Item::File, at(u"thrice.txt"), 0x06}},
             {},
             {},
             {lineOf(kFolder, true, at(u"twice")), lineOf(kFolder, false, at(u"twice")),
              lineOf(kFile, false, at(u"thrice.txt")), lineOf(kFile, true, at(u"thrice.txt")),
              lineOf(kFile, false, at(u"thrice.txt")), lineOf(kNeither, false, at(u"twice"))}},
        Tree{"OneTargetSpelledTwoWaysOnACaseBlindDisk",
             {{Item::Folder, at(u"photos"), 0x10}, {Item::File, at(u"notes.txt"), 0x06}},
             {},
             {},
             {lineOf(kFolder, true, at(u"Photos")), lineOf(kFolder, false, at(u"PHOTOS")),
              lineOf(kFolder, true, at(u"photos")), lineOf(kFile, false, at(u"Notes.TXT")),
              lineOf(kFile, true, at(u"notes.txt"))},
             true},
        longMixedList()),
    [](const testing::TestParamInfo<Tree>& param) { return std::string(param.param.name); });

// A server that does not answer holds each call until it times out: ten
// lines on it must all be asked at once, costing one wait, not ten. Each
// read here waits for the other nine to arrive.
class UnansweringServer : public support::MemoryFileSystem {
public:
    explicit UnansweringServer(int calls) : expected_(calls) {}

    sys::ItemStatus status(std::u16string_view) override {
        std::unique_lock<std::mutex> hold(lock_);
        ++waiting_;
        arrived_.notify_all();
        if (!arrived_.wait_for(hold, std::chrono::seconds(30), [&] { return waiting_ >= expected_; }))
            allAtOnce = false;
        return sys::ItemStatus::cannotTell("Сетевой путь не найден.");
    }
    sys::Outcome setAttributes(std::u16string_view, sys::AttributeWord) override {
        wroteAnything = true;
        return {false, "Сетевой путь не найден."};
    }

    bool allAtOnce = true;
    std::atomic<bool> wroteAnything{false};

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    int expected_;
    int waiting_ = 0;
};

TEST(ReconcileTargets, LinesOnAServerThatDoesNotAnswerAreAllAskedAtOnceAndKept) {
    constexpr int kLines = 10;
    UnansweringServer server(kLines);
    std::deque<std::u16string> paths;
    std::vector<RecordedEntry> lines;
    for (int i = 0; i < kLines; ++i)
        lines.push_back({i % 2 ? kFile : kFolder, true,
                         paths.emplace_back(nativePath(u"//server/share/item") +
                                            std::u16string(1, static_cast<char16_t>(u'0' + i)))});
    const std::vector<LineOutcome> outcomes = targets::reconcileTargets(server, lines);
    EXPECT_TRUE(server.allAtOnce);
    EXPECT_EQ(outcomes, std::vector<LineOutcome>(kLines, LineOutcome::Keep));
    EXPECT_FALSE(server.wroteAnything);
}

// A stick that is out leaves its mount point, an empty folder: the lines of
// the items that were on it stay through both passes, while those of a
// folder the user emptied go.
TEST(ReconcileTargets, BothPassesKeepTheLinesOfAVolumeAwayAndDropThoseOfAnEmptiedFolder) {
    support::MemoryFileSystem files;
    files.addFolder(at(u"usb"));
    files.addFolder(at(u"emptied"));
    files.setVolumeAway(at(u"usb"));
    const std::vector<RecordedEntry> lines = {
        lineOf(kFolder, true, at(u"usb", u"photos")),
        lineOf(kFile, false, at(u"usb", u"notes.txt")),
        lineOf(kFolder, true, at(u"emptied", u"photos")),
        lineOf(kFile, true, at(u"emptied", u"notes.txt")),
    };
    const std::vector<LineOutcome> expected = {LineOutcome::Keep, LineOutcome::Keep, LineOutcome::Remove,
                                               LineOutcome::Remove};
    EXPECT_EQ(targets::reconcileTargets(files, lines), expected);
    EXPECT_EQ(targets::undoTargets(files, lines).outcomes, expected);
    EXPECT_TRUE(files.writes().empty());
}

TEST(SameTargetKey, SpellingsOfOneItemShareAKeyAndOthersDoNot) {
    using targets::sameTargetKey;
    EXPECT_EQ(sameTargetKey(u"C:\\Фото\\Отпуск"), sameTargetKey(u"c:\\фОТО\\отпуск"));
    EXPECT_EQ(sameTargetKey(u"C:\\Data\\"), sameTargetKey(u"c:/data"));
    EXPECT_EQ(sameTargetKey(u"/ёлка/ÄRGER"), sameTargetKey(u"/Ёлка/ärger"));
    EXPECT_NE(sameTargetKey(u"/data/a"), sameTargetKey(u"/data/b"));
    EXPECT_NE(sameTargetKey(u"/data/ab"), sameTargetKey(u"/data/a/b"));
    EXPECT_NE(sameTargetKey(u"/"), sameTargetKey(u""));
    // Four units at a time where they are ASCII, one at a time where not:
    // either way a capital folds, a backslash is a slash, and the
    // neighbours of both ranges stay what they are.
    EXPECT_EQ(sameTargetKey(u"/Home/USER/Документы/Report-2024.TXT"),
              sameTargetKey(u"/home/user/документы/report-2024.txt"));
    EXPECT_EQ(sameTargetKey(u"ABCD\\EFGH\\XYZ"), sameTargetKey(u"abcd/efgh/xyz"));
    EXPECT_EQ(sameTargetKey(u"AZaz\\"), sameTargetKey(u"azaz"));
    EXPECT_NE(sameTargetKey(u"@@@@"), sameTargetKey(u"````"));
    EXPECT_NE(sameTargetKey(u"[[[["), sameTargetKey(u"{{{{"));
    EXPECT_NE(sameTargetKey(u"\x7f\x7f\x7f\x7f"), sameTargetKey(u"____"));
    EXPECT_NE(sameTargetKey(u"|a|b"), sameTargetKey(u"\\a\\b"));
    EXPECT_EQ(sameTargetKey(u"Фото/ABCD"), sameTargetKey(u"фото\\abcd"));
}

}  // namespace
