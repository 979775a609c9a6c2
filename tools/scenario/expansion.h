#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Variables, status tags and numbers inside one argument or "| TEXT" line.
namespace scenario {

// UTF-8 values of the variables a scenario may use.
struct Variables {
    std::string root;  // $ROOT
    std::string exe;   // $EXE
    std::string data;  // $DATA
    std::string list;  // $LIST
    std::string pass;  // $PASS
};

// Replaces $ROOT, $EXE, $DATA, $LIST, $PASS and the tags {FOLDER},
// {FOLDER-HIDDEN}, {FILE}, {FILE-HIDDEN}, and {U+XXXX} by that character; a
// "$" or "{" that starts none of them stays as it is.
std::string expand(std::string_view text, const Variables& variables);

// A number: decimal (optionally negative) or 0x hex, or a sum A+B+... whose
// terms are numbers or $W(text), the headless width of the expanded text.
// Throws ScenarioError (line 0) when the argument is not such a sum.
std::int64_t evaluateNumber(std::string_view argument, const Variables& variables);

// The headless width of a UTF-8 text: 7 pixels per UTF-16 code unit.
std::int64_t headlessWidth(std::string_view utf8);

}  // namespace scenario
