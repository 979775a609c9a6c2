// One item reached through several spellings of its path (`./`, `..`, a
// link to its folder, a second hard link, a short name): on the real disk,
// the concurrent passes must end exactly where the same lines taken one
// after another end, the desktop's `.hidden` lists included.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/forwarding_file_system.h"
#include "support/host.h"
#include "support/temp_folder.h"
#include "sys/system_ports.h"
#include "sys/unicode.h"
#include "targets/reconcile.h"
#include "targets/reconcile_pass.h"
#include "targets/target_attributes.h"

namespace {

namespace fs = std::filesystem;
using list::EntryKind;
using targets::LineOutcome;
using targets::RecordedEntry;

// Every word write and status read waits a little, as a device makes it
// wait, so that the lines of one item run concurrently overlap unless they
// are kept in order.
class UnhurriedDisk : public support::ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;
    sys::ItemStatus status(std::u16string_view path) override {
        pause();
        return ForwardingFileSystem::status(path);
    }
    sys::Outcome setAttributes(std::u16string_view path, sys::AttributeWord word) override {
        pause();
        return ForwardingFileSystem::setAttributes(path, word);
    }

private:
    static void pause() { std::this_thread::sleep_for(std::chrono::microseconds(200)); }
};

// The names of a folder's `.hidden` list, in any order: lines of different
// items may be written in any order.
std::multiset<std::string> hiddenListOf(const fs::path& folder) {
    std::ifstream list(folder / ".hidden");
    std::multiset<std::string> names;
    for (std::string line; std::getline(list, line);) names.insert(line);
    return names;
}

struct Item {
    std::u16string name;  // under the tree's root
    bool folder;
    bool hiddenBefore;
};

// The same tree, made afresh in a folder of its own for each run: items,
// each with every spelling this platform can give it, and lines that name
// them in those spellings, in a fixed shuffled order.
class AliasTree {
public:
    explicit AliasTree(unsigned seed) {
        std::mt19937 random(seed);
        fs::create_directory(root.path() / "sub");
        for (int i = 0; i < 8; ++i) {
            const std::u16string n = sys::utf8ToUtf16(std::to_string(i));
            // Long names, which Windows and Wine also give a short spelling.
            items_.push_back({u"Folder with a long name " + n, true, random() % 2 == 0});
            items_.push_back({u"File with a long name " + n + u".txt", false, random() % 2 == 0});
        }
        sys::SystemFileSystem disk;
        for (const Item& item : items_) {
            const std::u16string path = root.u16(item.name);
            if (item.folder)
                fs::create_directory(support::fsPath(path));
            else
                std::ofstream(support::fsPath(path)) << "content";
            disk.setAttributes(path, item.hiddenBefore ? targets::kHideWord : targets::kShowWord);
        }
#ifndef _WIN32
        fs::create_directory_symlink(root.path(), root.path() / "link");
#endif
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const Item& item = items_[i];
            std::vector<std::u16string> spellings = {root.u16(item.name), root.u16(u"./" + item.name),
                                                     root.u16(u"sub/../" + item.name)};
#ifndef _WIN32
            spellings.push_back(root.u16(u"link/" + item.name));
#endif
            if (!item.folder) {
                const std::u16string second = root.u16(u"second link " + sys::utf8ToUtf16(std::to_string(i)));
                fs::create_hard_link(support::fsPath(root.u16(item.name)), support::fsPath(second));
                spellings.push_back(second);
            }
            if (const std::optional<std::u16string> shortName = support::shortPathOf(root.u16(item.name))) {
                spellings.push_back(*shortName);
                ++shortSpellings_;
            }
            for (const std::u16string& spelling : spellings)
                for (const bool hidden : {true, false})
                    lines_.push_back(
                        {item.folder ? EntryKind::Folder : EntryKind::File, hidden, spellings_.emplace_back(spelling)});
        }
        std::shuffle(lines_.begin(), lines_.end(), random);
    }

    const std::vector<RecordedEntry>& lines() const { return lines_; }
    // How many items got a short spelling (8.3) beside their long name.
    std::size_t shortSpellings() const { return shortSpellings_; }

    // Each item's word, by its plain name.
    std::map<std::u16string, sys::AttributeWord> words() {
        sys::SystemFileSystem disk;
        std::map<std::u16string, sys::AttributeWord> all;
        for (const Item& item : items_) all[item.name] = disk.attributes(root.u16(item.name));
        return all;
    }
    std::multiset<std::string> hiddenList() const { return hiddenListOf(root.path()); }

    support::TempFolder root;

private:
    std::vector<Item> items_;
    std::deque<std::u16string> spellings_;  // the paths the lines view
    std::vector<RecordedEntry> lines_;
    std::size_t shortSpellings_ = 0;
};

std::vector<LineOutcome> oneByOne(sys::FileSystem& files, const std::vector<RecordedEntry>& lines) {
    std::vector<LineOutcome> outcomes;
    for (const RecordedEntry& line : lines) outcomes.push_back(targets::reconcileTarget(files, line));
    return outcomes;
}

TEST(AliasPass, TheLoginPassEndsAsLineAfterLineWhateverTheSpelling) {
    for (const unsigned seed : {1u, 2u}) {
        AliasTree expected(seed);
        AliasTree now(seed);
        ASSERT_EQ(expected.lines().size(), now.lines().size());
#ifdef _WIN32
        // Windows and Wine give each long name a short one: the lines spell
        // items that way too, or this test would not see that case.
        ASSERT_GT(now.shortSpellings(), 0u);
#endif
        sys::SystemFileSystem expectedDisk;
        sys::SystemFileSystem disk;
        UnhurriedDisk unhurried(disk);

        // The lines name the same items in both trees, under different roots.
        const std::vector<LineOutcome> expectedOutcomes = oneByOne(expectedDisk, expected.lines());
        const std::vector<LineOutcome> outcomes = targets::reconcileTargets(unhurried, now.lines());

        EXPECT_EQ(outcomes, expectedOutcomes) << "seed " << seed;
        EXPECT_EQ(now.words(), expected.words()) << "seed " << seed;
        EXPECT_EQ(now.hiddenList(), expected.hiddenList()) << "seed " << seed;
    }
}

TEST(AliasPass, UndoEndsAsLineAfterLineWhateverTheSpelling) {
    for (const unsigned seed : {3u}) {
        AliasTree expected(seed);
        AliasTree now(seed);
        sys::SystemFileSystem expectedDisk;
        sys::SystemFileSystem disk;
        UnhurriedDisk unhurried(disk);

        for (const RecordedEntry& line : expected.lines())
            if (targets::isTargetHidden(expectedDisk, std::u16string(line.path)))
                expectedDisk.setAttributes(line.path, targets::kShowWord);
        const std::vector<LineOutcome> expectedOutcomes = oneByOne(expectedDisk, expected.lines());
        const std::vector<LineOutcome> outcomes = targets::undoTargets(unhurried, now.lines()).outcomes;

        EXPECT_EQ(outcomes, expectedOutcomes) << "seed " << seed;
        EXPECT_EQ(now.words(), expected.words()) << "seed " << seed;
        EXPECT_EQ(now.hiddenList(), expected.hiddenList()) << "seed " << seed;
    }
}

// Another spelling of an item under a folder, made where it needs making, or
// nothing where this platform has none.
using SpellAgain = std::optional<std::u16string> (*)(const support::TempFolder& root, const std::u16string& name);

std::optional<std::u16string> shortName(const support::TempFolder& root, const std::u16string& name) {
    return support::shortPathOf(root.u16(name));
}
std::optional<std::u16string> otherLetterCase(const support::TempFolder& root, const std::u16string& name) {
#ifdef _WIN32
    std::u16string upper = name;
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
    return root.u16(upper);
#else
    (void)root;
    (void)name;
    return std::nullopt;  // Linux tells letter cases apart: another item
#endif
}
std::optional<std::u16string> throughDotFolder(const support::TempFolder& root, const std::u16string& name) {
    return root.u16(u"./" + name);
}
std::optional<std::u16string> secondHardLink(const support::TempFolder& root, const std::u16string& name) {
    fs::create_hard_link(support::fsPath(root.u16(name)), root.path() / "second name");
    return root.u16(u"second name");
}
std::optional<std::u16string> throughALinkToItsFolder(const support::TempFolder& root, const std::u16string& name) {
#ifdef _WIN32
    (void)root;
    (void)name;
    return std::nullopt;  // a link takes a privilege on Windows, and Wine makes none
#else
    fs::create_directory_symlink(root.path(), root.path() / "link");
    return root.u16(u"link/" + name);
#endif
}

// One item with a long name (so that Windows and Wine give it a short one
// too) in a folder of its own, its word set, and another spelling of it.
struct SpelledTwice {
    SpelledTwice(bool folder, SpellAgain spellAgain, bool hiddenBefore) {
        const std::u16string name = folder ? u"Item with a long name" : u"Item with a long name.txt";
        plain = root.u16(name);
        if (folder)
            fs::create_directory(support::fsPath(plain));
        else
            std::ofstream(support::fsPath(plain)) << "content";
        sys::SystemFileSystem disk;
        disk.setAttributes(plain, hiddenBefore ? targets::kHideWord : targets::kShowWord);
        other = spellAgain(root, name);
    }
    sys::AttributeWord word() {
        sys::SystemFileSystem disk;
        return disk.attributes(plain);
    }

    support::TempFolder root;
    std::u16string plain;
    std::optional<std::u16string> other;
};

// Two lines of one item in two spellings that share no key: the first due a
// write, the second reading as it records until that write. Line after line,
// the second reads what the first wrote and writes in turn, so the item ends
// as the second records. The pass must take the second after the first,
// though only the first is due a write and nothing in their paths ties them:
// where a status read tells no identity (Windows), the pass asks for both.
TEST(AliasPass, TheOtherSpellingOfAnItemDueAWriteFollowsTheWrite) {
    struct Case {
        const char* what;
        bool folder;
        SpellAgain spellAgain;
    };
    const Case cases[] = {
        {"a folder's short name", true, shortName},
        {"a file's short name", false, shortName},
        {"another letter case", true, otherLetterCase},
        {"./ before the name", true, throughDotFolder},
        {"a second hard link", false, secondHardLink},
        {"a link to the folder that holds it", true, throughALinkToItsFolder},
    };
    for (const Case& c : cases)
        for (const bool undo : {false, true})
            for (const bool hiddenBefore : {true, false}) {
                SCOPED_TRACE(std::string(c.what) + (undo ? ", undo" : ", login") +
                             (hiddenBefore ? ", hidden before" : ", shown before"));
                SpelledTwice expected(c.folder, c.spellAgain, hiddenBefore);
                SpelledTwice now(c.folder, c.spellAgain, hiddenBefore);
#ifdef _WIN32
                // Windows and Wine give a long name a short one: without it
                // this test would not see the case that needs an identity most.
                if (c.spellAgain == shortName) {
                    ASSERT_TRUE(now.other.has_value());
                }
#endif
                if (!now.other) continue;
                const EntryKind kind = c.folder ? EntryKind::Folder : EntryKind::File;
                const auto linesOf = [&](const SpelledTwice& item) {
                    return std::vector<RecordedEntry>{{kind, !hiddenBefore, item.plain},
                                                      {kind, hiddenBefore, *item.other}};
                };
                sys::SystemFileSystem expectedDisk;
                sys::SystemFileSystem disk;
                if (undo)
                    for (const RecordedEntry& line : linesOf(expected))
                        if (targets::isTargetHidden(expectedDisk, line.path))
                            expectedDisk.setAttributes(line.path, targets::kShowWord);
                const std::vector<LineOutcome> expectedOutcomes = oneByOne(expectedDisk, linesOf(expected));
                const std::vector<LineOutcome> outcomes = undo ? targets::undoTargets(disk, linesOf(now)).outcomes
                                                               : targets::reconcileTargets(disk, linesOf(now));

                EXPECT_EQ(outcomes, expectedOutcomes);
                EXPECT_EQ(targets::isHiddenWord(now.word()), hiddenBefore);
                EXPECT_EQ(now.word(), expected.word());
                EXPECT_EQ(hiddenListOf(now.root.path()), hiddenListOf(expected.root.path()));
            }
}

}  // namespace
