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
    // The names of the root's `.hidden` list, in any order: lines of
    // different items may be written in any order.
    std::multiset<std::string> hiddenList() const {
        std::ifstream list(root.path() / ".hidden");
        std::multiset<std::string> names;
        for (std::string line; std::getline(list, line);) names.insert(line);
        return names;
    }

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

}  // namespace
