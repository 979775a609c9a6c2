#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "scenario/script.h"

// How a step says what it expected and what it found, and names it shares.
namespace scenario {

// Ends the running step; the player adds the line.
[[noreturn]] inline void failStep(std::string message) { throw ScenarioError{0, std::move(message)}; }

// The text in double quotes, as a scenario would write it.
std::string quote(std::string_view text);
std::string quote(std::u16string_view text);

// Panel3..Panel9, the panels that serve as buttons.
bool isButtonPanelName(const std::string& name);

// Lines on one line of output: their count, then each quoted.
std::string describeLines(const std::vector<std::string>& lines);

}  // namespace scenario
