/*
 * Writes steps as lines of text and reads them back. Both directions switch on the argument kind
 * that the action's row in kActionTable gives, so a change to how one kind is spelled has to be
 * made in formatStep and parseStep alike. Reading goes from parseRun, which cuts the text into
 * lines, through parseStep to the helpers that check single words. Whatever they refuse leaves as
 * a StepTextError quoting the line, and parseRun puts the line's number in front.
 */
#include "step_text.h"

#include <algorithm>
#include <charconv>

namespace model {
namespace {

constexpr std::string_view kWrittenBack = "written-back";
// The position of a word is the step's param, so the order counts: "other-entry-1" is 1.
// formatStep indexes this without a check and needs a param from 0 to 2.
constexpr std::string_view kEntryWords[] = {"password", "other-entry-1", "other-entry-2"};

// The words are views into the caller's text and hold only as long as that text does. A line of
// blanks gives no words. '\r' counts as a blank, so lines ending in CR LF parse too.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        // The last word has no blank after it: find_first_of then gives npos, which min turns into
        // the end of the line.
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// Never returns, so callers go on after a failed check as if it had passed, and may dereference
// what they have just tested.
[[noreturn]] void refuse(std::string_view line, const std::string& why) {
    throw StepTextError("\"" + std::string(line) + "\": " + why);
}

// Takes places from first up to but not including end. The callers use the bounds to admit targets
// only, volumes only, or any place.
int placeIn(std::string_view line, std::string_view word, int first, int end) {
    const std::optional<int> place = placeOfId(word);
    if (!place || *place < first || *place >= end) refuse(line, "no such item here: " + std::string(word));
    return *place;
}

int numberIn(std::string_view line, std::string_view word) {
    int number = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    // The whole word has to be the number: "3x" stops before its end and is refused, "-1" is read
    // but is below 0, and a number too large for an int comes back as an error.
    if (error != std::errc() || end != word.data() + word.size() || number < 0) refuse(line, "not a line number");
    return number;
}

}  // namespace

std::string formatStep(const Step& step) {
    const ActionRow& row = rowOf(step.action);
    std::string text = step.writtenBack ? std::string(kWrittenBack) + " " : std::string();
    text += row.name;
    const auto add = [&text](std::string_view word) { (text += ' ') += word; };
    switch (row.argument) {
        case Argument::None: break;
        case Argument::Entry: add(kEntryWords[step.param]); break;
        case Argument::Folder:
        case Argument::Target:
        case Argument::StorableTarget: add(placeId(step.param)); break;
        case Argument::Files:
            // Goes by target number, so the files come out in the tree's order whatever order they
            // were read in.
            for (int target = 0; target < kTargets; ++target)
                if (step.param & (1 << target)) add(placeId(target));
            break;
        case Argument::Line: add(std::to_string(step.param)); break;
        case Argument::Fault:
            add(kOperationNames[step.param]);
            add(placeId(step.place));
            break;
        case Argument::Volume: add(placeId(volumePlace(step.param))); break;
    }
    return text;
}

Step parseStep(std::string_view line) {
    std::vector<std::string_view> words = wordsOf(line);
    Step step;
    // The mark is taken off first, so that the action is the front word with or without it. Alone
    // on a line it leaves no words and is refused below.
    if (!words.empty() && words.front() == kWrittenBack) {
        step.writtenBack = true;
        words.erase(words.begin());
    }
    if (words.empty()) refuse(line, "no action");
    const ActionRow* row = nullptr;
    for (const ActionRow& candidate : kActionTable)
        if (candidate.name == words.front()) row = &candidate;
    if (!row) refuse(line, "no such action: " + std::string(words.front()));
    step.action = row->action;
    const std::vector<std::string_view> given(words.begin() + 1, words.end());
    // Has to run before given is indexed, since given[0] on an empty vector is undefined.
    const auto expect = [&](std::size_t count) {
        if (given.size() != count) refuse(line, "takes " + std::to_string(count) + " argument(s)");
    };
    switch (row->argument) {
        case Argument::None: expect(0); break;
        case Argument::Entry: {
            expect(1);
            const auto* found = std::find(std::begin(kEntryWords), std::end(kEntryWords), given[0]);
            if (found == std::end(kEntryWords)) refuse(line, "no such entry: " + std::string(given[0]));
            step.param = static_cast<int>(found - std::begin(kEntryWords));
            break;
        }
        case Argument::Folder:
        case Argument::Target:
        case Argument::StorableTarget: {
            expect(1);
            step.param = placeIn(line, given[0], 0, kTargets);
            // placeIn has kept param below kTargets, so it is a valid index here.
            const Target& target = kTargetTable[step.param];
            if (row->argument == Argument::Folder && target.kind != ItemKind::Folder) refuse(line, "not a folder");
            if (row->argument == Argument::StorableTarget && !target.storable) refuse(line, "cannot be listed");
            break;
        }
        case Argument::Files:
            // Without this check param would stay 0, a choice of no file at all.
            if (given.empty()) refuse(line, "chooses no file");
            for (const std::string_view word : given) {
                const int target = placeIn(line, word, 0, kTargets);
                if (kTargetTable[target].kind != ItemKind::File) refuse(line, "not a file: " + std::string(word));
                // One bit for each file: targets 0 and 2 give 1 | 4 = 5. A file named twice sets
                // the same bit again and changes nothing.
                step.param |= 1 << target;
            }
            break;
        case Argument::Line:
            expect(1);
            step.param = numberIn(line, given[0]);
            break;
        case Argument::Fault: {
            expect(2);
            const auto* operation = std::find(std::begin(kOperationNames), std::end(kOperationNames), given[0]);
            if (operation == std::end(kOperationNames)) refuse(line, "no such fault: " + std::string(given[0]));
            step.param = static_cast<int>(operation - std::begin(kOperationNames));
            // Any place goes with any operation here, also pairs that randomSteps would not draw.
            step.place = placeIn(line, given[1], 0, kPlaces);
            break;
        }
        case Argument::Volume:
            expect(1);
            // The text names a place, but param counts volumes from 0: place kFirstVolume + 1
            // becomes param 1. formatStep goes back through volumePlace.
            step.param = placeIn(line, given[0], kFirstVolume, kPlaces) - kFirstVolume;
            break;
    }
    return step;
}

std::string formatRun(const std::vector<Step>& steps, const std::vector<std::string>& comments) {
    std::string text;
    // An empty comment becomes a bare "#", without a blank after it.
    for (const std::string& comment : comments) text += (comment.empty() ? "#" : "# " + comment) + "\n";
    for (const Step& step : steps) text += formatStep(step) + "\n";
    return text;
}

std::vector<Step> parseRun(std::string_view text) {
    std::vector<Step> steps;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        // Steps over the '\n'. After a last line without one, start lies past the end and the loop
        // stops.
        start = end + 1;
        // Counted before anything is skipped, so the number in an error is the one an editor
        // shows.
        ++number;
        line = line.substr(0, std::min(line.find('#'), line.size()));
        if (wordsOf(line).empty()) continue;
        try {
            steps.push_back(parseStep(line));
        } catch (const StepTextError& e) {
            throw StepTextError("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return steps;
}

}  // namespace model
