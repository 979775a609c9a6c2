#pragma once
#include <string>
#include <string_view>
#include <vector>

// A scenario file as steps: each line split into arguments (quotes removed,
// nothing expanded yet), with the "| TEXT" lines of a block command attached
// to the command that opens the block.
namespace scenario {

struct Step {
    int line = 0;                       // 1-based line of the command in its file
    std::string source;                 // the line as written, for --verbose
    std::vector<std::string> comments;  // comment lines since the step before, for --verbose
    std::vector<std::string> args;      // args[0] is the command
    bool hasBlock = false;              // writelist, expect lines, expect listfile
    std::vector<std::string> block;     // the text of each "| TEXT" line, unexpanded
};

struct Script {
    std::vector<Step> steps;
    int lineCount = 0;
};

// A line that cannot be read, or a step the player refuses.
struct ScenarioError {
    int line = 0;
    std::string message;
};

// Splits one line into arguments: spaces separate them, double quotes hold
// spaces, and inside quotes \" and \\ stand for " and \. Throws ScenarioError
// (line 0) on an unterminated quote.
std::vector<std::string> splitArguments(std::string_view line);

// The text of a "| TEXT" line: everything after the bar and one space, to the
// end of the line; a bare bar is an empty text.
std::string blockText(std::string_view line);

// Whether a step with these arguments is followed by "| TEXT" lines and "end".
bool opensBlock(const std::vector<std::string>& args);

// Reads the whole file text. Throws ScenarioError with the offending line.
Script parseScript(std::string_view text);

}  // namespace scenario
