// The steps' text: what a kept run (tests/model/found/*.steps) is made of. A
// step that did not read back as itself would replay something else, and an
// action the random runs never draw would be tested by nobody.
#include "step_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "support/host.h"

namespace model {
namespace {

// Plays 200 runs of 100 steps without volume swaps and as many with them. The second round is
// needed because swap-volume has weight 0 and is drawn only when swaps are asked for. The seeds
// are fixed, so a failure comes back on the next run.
TEST(StepText, EveryDrawnStepReadsBackAsItselfAndEveryActionIsDrawn) {
    std::set<Action> drawn;
    for (const bool swaps : {false, true}) {
        std::mt19937_64 random(swaps ? 2 : 1);
        for (int run = 0; run < 200; ++run) {
            for (const Step& step : randomSteps(random, 100, swaps)) {
                const std::string text = formatStep(step);
                // Compares every field of the step, writtenBack included, and stops the test at
                // the first difference.
                ASSERT_EQ(parseStep(text), step) << text;
                drawn.insert(step.action);
            }
        }
    }
    for (const ActionRow& row : kActionTable) EXPECT_TRUE(drawn.contains(row.action)) << row.name << " is never drawn";
}

// Reading goes from a name back to one row or place, so two that shared a name could not be told
// apart in a kept run.
TEST(StepText, NamesAndIdsAreEachUsedOnce) {
    std::set<std::string_view> names;
    for (const ActionRow& row : kActionTable) EXPECT_TRUE(names.insert(row.name).second) << row.name;
    std::set<std::string_view> ids;
    for (int place = 0; place < kPlaces; ++place) EXPECT_TRUE(ids.insert(placeId(place)).second) << placeId(place);
}

TEST(StepText, ReadsEachKindOfArgument) {
    // Looked up by id, so the cases below hold wherever the tree puts these files. An id missing
    // from the tree would make the dereference undefined.
    const int f0 = *placeOfId("f0");
    const int f2 = *placeOfId("f2");
    // The fields are action, param, place and writtenBack. For a fault param is the operation's
    // position in kOperationNames, so "rename" is 7 and "stat" 6; for a volume it counts from 0,
    // so "stick" is 1. The files are given as f2 f0 to show that their order does not matter.
    const struct {
        const char* line;
        Step step;
    } cases[] = {
        {"login password", {Action::Login, 0, 0}},
        {"login other-entry-2", {Action::Login, 2, 0}},
        {"add-folder d1", {Action::AddFolder, *placeOfId("d1"), 0}},
        {"add-files f2 f0", {Action::AddFiles, (1 << f0) | (1 << f2), 0}},
        {"select 7", {Action::Select, 7, 0}},
        {"  written-back   hide  ", {Action::Hide, 0, 0, true}},
        {"fail rename recovery-file", {Action::Fail, 7, kRecoveryFile}},
        {"heal stat tree", {Action::Heal, 6, volumePlace(0)}},
        {"swap-volume tree", {Action::SwapVolume, 0, 0}},
        {"swap-volume stick", {Action::SwapVolume, 1, 0}},
        {"make-read-only f3", {Action::MakeReadOnly, *placeOfId("f3"), 0}},
        {"drop f-unstorable", {Action::Drop, *placeOfId("f-unstorable"), 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseStep(c.line), c.step) << c.line;
}

TEST(StepText, RefusesWhatNamesNothing) {
    // Covers a missing action, a misspelt one, too many or too few arguments, and arguments of the
    // wrong kind: a file where a folder is due, a folder among files, a target as a volume, and a
    // target that cannot be listed.
    for (const char* line : {"", "written-back", "jump", "hide now", "login", "login friend", "add-folder f0",
                             "add-files d0", "add-files", "drop d9", "select -1", "select x", "fail stat",
                             "fail bend d0", "swap-volume d0", "make-read-only d-unstorable"})
        EXPECT_THROW(parseStep(line), StepTextError) << line;
}

TEST(StepText, ARunSkipsCommentsAndNamesTheLineThatDoesNotParse) {
    EXPECT_EQ(parseRun("# a comment\n\nhide  # and another\nshow\n"),
              (std::vector<Step>{{Action::Hide, 0, 0}, {Action::Show, 0, 0}}));
    try {
        parseRun("hide\n# fine\nhid\n");
        // Reached only if parseRun threw nothing.
        FAIL() << "a misspelt action was read";
    } catch (const StepTextError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
}

// A kept run whose text would read differently now plays other steps than
// the ones it was found with: each step line is the text of the step it reads as.
TEST(StepText, EveryKeptRunReadsAsItIsWritten) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(support::diskPath(DEDUVUVU_MODEL_FOUND_DIR))) {
        if (entry.path().extension() != ".steps") continue;
        ++files;
        // Binary, so that line ends stay as stored: a '\r' would remain in the line and fail the
        // comparison, as formatRun writes none.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string stepLines;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const std::string line = text.substr(start, end - start);
            // Drops only blank lines and those that begin with '#'. A comment after a step stays
            // in, and the comparison then fails because formatRun does not write it.
            if (!line.empty() && line.front() != '#') stepLines += line + "\n";
            start = end + 1;
        }
        EXPECT_EQ(formatRun(parseRun(text)), stepLines) << entry.path();
    }
    // With no file found the loop would check nothing and still pass.
    EXPECT_GT(files, 0) << "no kept run in " << DEDUVUVU_MODEL_FOUND_DIR;
}

}  // namespace
}  // namespace model
