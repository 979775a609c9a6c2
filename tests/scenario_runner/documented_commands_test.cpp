// docs/scenario-language.md is the language's contract: every command the
// player knows has its row there, under "Commands" or "Expectations".
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "scenario/player.h"

namespace {

// The forms in backticks in the first cell of each table row of those
// sections: "mkdir P", "answer folder P", "answer folder cancel"...
std::vector<std::string> documentedForms() {
    std::ifstream doc(DEDUVUVU_SCENARIO_LANGUAGE_DOC);
    if (!doc) ADD_FAILURE() << "cannot read " << DEDUVUVU_SCENARIO_LANGUAGE_DOC;
    std::vector<std::string> forms;
    bool inSection = false;
    for (std::string line; std::getline(doc, line);) {
        if (line.starts_with("## ")) inSection = line == "## Commands" || line == "## Expectations";
        if (!inSection || !line.starts_with("| `")) continue;
        std::size_t end = 1;
        while (end < line.size() && !(line[end] == '|' && line[end - 1] != '\\')) ++end;
        const std::string cell = line.substr(1, end - 1);
        for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
            const std::size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            forms.push_back(cell.substr(open + 1, close - open - 1));
            open = close;
        }
    }
    return forms;
}

TEST(ScenarioLanguageDoc, EveryCommandOfThePlayerHasItsRow) {
    const std::vector<std::string> forms = documentedForms();
    for (const std::string& command : scenario::Player::commandNames()) {
        bool documented = false;
        for (const std::string& form : forms)
            documented = documented || form == command || form.starts_with(command + " ");
        EXPECT_TRUE(documented) << "docs/scenario-language.md has no row for \"" << command << "\"";
    }
}

}  // namespace
