#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "scenario/player.h"

namespace scenario {

struct RunOptions {
    bool verbose = false;                 // print each step and each recorded event as it plays
    std::filesystem::path temporaryBase;  // where the roots go; empty: the system's temporary folder
    bool timings = false;                 // print how long each step took, for timing big inputs
};

enum class Outcome { Passed, Failed, Skipped };

// Plays one scenario file in a fresh temporary root and prints "ok NAME",
// "FAIL NAME:LINE: ..." or, when the host does not meet its "requires",
// "skip NAME: requires X". The process's current directory is the same
// afterwards.
Outcome playFile(const std::string& file, Platform platform, const RunOptions& options, std::ostream& out);

// Plays every file, then prints "N skipped" when some were, and
// "N passed, N failed"; the process's exit code (0 when none failed).
int playFiles(const std::vector<std::string>& files, Platform platform, const RunOptions& options, std::ostream& out);

}  // namespace scenario
