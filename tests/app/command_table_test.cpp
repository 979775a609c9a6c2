// The command table (app/main_window_commands.h), the controls table of
// docs/scenario-language.md and the locked-window scenarios name the same
// controls: a line added to one of them and not to the others fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "scenario/key_names.h"
#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "support/temp_folder.h"
#include "sys/system_ports.h"
#include "sys/unicode.h"

namespace {

using app::CommandRow;
using app::WorksWhile;
using Kind = CommandRow::Kind;

const std::string kSourceDir = DEDUVUVU_SOURCE_DIR;
const std::string kDoc = "docs/scenario-language.md";
const std::string kLockedMenus = "tests/scenarios/app/locked/menu-items-unreachable.scn";
const std::string kLockedButtons = "tests/scenarios/app/locked/buttons-are-covered.scn";

std::vector<std::string> linesOf(const std::string& relativePath) {
    std::ifstream file(kSourceDir + "/" + relativePath);
    if (!file) ADD_FAILURE() << "cannot read " << relativePath;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct DocumentedControl {
    std::string name, member, caption, key, effect;
};

// The rows of the main window's table under "The windows' controls", with
// the backticks around the name and the member taken off.
std::vector<DocumentedControl> documentedControls() {
    const std::vector<std::string> lines = linesOf(kDoc);
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "## The windows' controls") ++at;
    while (at < lines.size() && !lines[at].starts_with("The main window is `Form1`")) ++at;
    while (at < lines.size() && !lines[at].starts_with("| name |")) ++at;
    std::vector<DocumentedControl> rows;
    for (at += 2; at < lines.size() && lines[at].starts_with("|"); ++at) {
        std::vector<std::string> cells;
        std::size_t start = 1;
        for (std::size_t bar; (bar = lines[at].find('|', start)) != std::string::npos; start = bar + 1)
            cells.push_back(trimmed(lines[at].substr(start, bar - start)));
        cells.resize(5);
        const auto unquoted = [](const std::string& cell) {
            return cell.size() >= 2 && cell.front() == '`' && cell.back() == '`' ? cell.substr(1, cell.size() - 2)
                                                                                 : cell;
        };
        rows.push_back({unquoted(cells[0]), unquoted(cells[1]), cells[2], cells[3], cells[4]});
    }
    if (rows.empty()) ADD_FAILURE() << kDoc << " has no table of Form1's controls";
    return rows;
}

// The names in a scenario's lines "expect WHAT NAME STATE", in order.
std::vector<std::string> namesExpected(const std::string& scenario, const std::string& what, const std::string& state) {
    std::vector<std::string> names;
    const std::string head = "expect " + what + " ";
    for (const std::string& line : linesOf(scenario)) {
        if (!line.starts_with(head) || !line.ends_with(" " + state)) continue;
        names.push_back(line.substr(head.size(), line.size() - head.size() - state.size() - 1));
    }
    return names;
}

std::string utf8(const std::u16string& text) { return sys::utf16ToUtf8(text); }

struct CommandTableTest : ::testing::Test {
    support::TempFolder folder;
    support::FileSystemAt files{folder.u16(), folder.u16(u"Prog.bin")};
    sys::SystemCrypto crypto;
    support::HeadlessProgram program{files, crypto};
    app::MainWindow& form = program.create();

    // A control's or menu item's name in the window model.
    std::string nameOf(const CommandRow& row) {
        return row.kind == Kind::Button ? row.button(form)->name() : row.menuItem(form)->name();
    }
    std::string captionOf(const CommandRow& row) {
        return utf8(row.kind == Kind::Button ? row.button(form)->caption : row.menuItem(form)->caption());
    }
    // The names of the table's lines that need the unlocked window, of one kind.
    std::vector<std::string> lockedOut(bool buttons) {
        std::vector<std::string> names;
        for (const CommandRow& row : app::commandTable())
            if ((row.kind == Kind::Button) == buttons && row.kind != Kind::Separator &&
                row.works == WorksWhile::Unlocked)
                names.push_back(nameOf(row));
        return names;
    }
};

void addMenuNames(const std::vector<ui::MenuItem*>& items, std::vector<std::string>& names) {
    for (const ui::MenuItem* item : items) {
        names.push_back(item->name());
        addMenuNames(item->children(), names);
    }
}

// One row for each control, in creation order, then the timers, then the
// menu tree in menu order.
TEST_F(CommandTableTest, TheDocsListEveryControlOfTheWindowInOrder) {
    std::vector<std::string> model;
    for (const ui::Control* control : form.controls()) model.push_back(control->name());
    for (const ui::Timer* timer : form.timers()) model.push_back(timer->name());
    addMenuNames(form.menu(), model);

    std::vector<std::string> documented;
    for (const DocumentedControl& row : documentedControls()) documented.push_back(row.name);
    EXPECT_EQ(documented, model) << "the table of Form1's controls in " << kDoc;
}

// Each line of the command table has its row: member, caption, key (named as
// the scenarios' `key` names it, "(while locked)" after a key of the locked
// window) and what it does, opening with its handler.
TEST_F(CommandTableTest, TheDocsDescribeEachLineAsTheTableDeclaresIt) {
    std::map<std::string, DocumentedControl> documented;
    for (const DocumentedControl& row : documentedControls()) documented[row.name] = row;
    for (const CommandRow& line : app::commandTable()) {
        const std::string name = nameOf(line);
        SCOPED_TRACE("the row of " + name + " (" + line.member + ") in " + kDoc);
        const auto found = documented.find(name);
        if (found == documented.end()) {
            ADD_FAILURE() << "no row";
            continue;
        }
        const DocumentedControl& row = found->second;
        EXPECT_EQ(row.member, line.member);
        EXPECT_EQ(row.caption, trimmed(captionOf(line)));

        std::string key = row.key;
        const std::string whileLocked = " (while locked)";
        EXPECT_EQ(key.ends_with(whileLocked), line.key != app::kNoKey && line.works == WorksWhile::Locked) << key;
        if (key.ends_with(whileLocked)) key.resize(key.size() - whileLocked.size());
        if (line.key == app::kNoKey) {
            EXPECT_EQ(key, "");
        } else {
            const std::optional<scenario::KeyStroke> stroke = scenario::parseKeyName(key);
            EXPECT_TRUE(stroke && stroke->virtualKey == line.key) << "key " << key << ", the table's " << line.key;
        }

        std::string effect;
        switch (line.kind) {
            case Kind::Button:
            case Kind::Item: effect = std::string("`") + line.handlerName + "()`"; break;
            case Kind::Separator: effect = "a separator line"; break;
            case Kind::Menu:
                effect = line.works == WorksWhile::Always   ? "menu, enabled in both states"
                         : line.works == WorksWhile::Locked ? "menu, enabled while locked"
                                                            : "menu, enabled while unlocked";
                break;
        }
        EXPECT_TRUE(row.effect.starts_with(effect))
            << "expected it to open with " << effect << ", found " << row.effect;
    }
}

// The locked window's scenarios go through everything that needs the
// unlocked window: every such menu and item is out of reach, every such
// button hidden and out of reach.
TEST_F(CommandTableTest, TheLockedWindowScenariosTryEveryLineThatNeedsTheUnlockedWindow) {
    EXPECT_EQ(namesExpected(kLockedMenus, "clickable", "false"), lockedOut(false)) << kLockedMenus;
    EXPECT_EQ(namesExpected(kLockedButtons, "panel", "hidden"), lockedOut(true)) << kLockedButtons;
    EXPECT_EQ(namesExpected(kLockedButtons, "clickable", "false"), lockedOut(true)) << kLockedButtons;
}

}  // namespace
