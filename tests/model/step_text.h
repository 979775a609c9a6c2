#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "steps.h"

// The steps as text, one a line: the action's name (kActionTable), then what
// it takes, by the ids of the tree (tree.h):
//
//   login password              log in with the password in force
//   login other-entry-1         ... or with another entry (1 or 2)
//   add-files f0 f2             the file dialog answers these
//   select 3                    line 3 (one past the last: none)
//   fail stat list-file         a fault, by the scenario language's name
//   swap-volume tree
//   written-back hide           the disk wrote every change back first
//
// A run found failing is kept in this form (tests/model/found/*.steps), so it
// plays the same steps whatever actions are added to the random runs later.
namespace model {

class StepTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string formatStep(const Step& step);
// Throws StepTextError for a line that names no action, or an argument the action does not take.
Step parseStep(std::string_view line);

// A run as a file: its comment lines (each "# ..."), then its steps.
std::string formatRun(const std::vector<Step>& steps, const std::vector<std::string>& comments = {});
// Blank lines and everything after a '#' are skipped; throws StepTextError
// naming the line for a step that does not parse.
std::vector<Step> parseRun(std::string_view text);

}  // namespace model
