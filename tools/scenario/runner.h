#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "scenario/player.h"

namespace scenario {

struct RunOptions {
    bool verbose = false;  // print each step and each recorded event as it plays
};

// Plays one scenario file in a fresh temporary root and prints "ok NAME" or
// "FAIL NAME:LINE: ..."; true when it passed. The process's current
// directory is the same afterwards.
bool playFile(const std::string& file, Platform platform, const RunOptions& options, std::ostream& out);

// Plays every file, then prints "N passed, N failed"; the process's exit code.
int playFiles(const std::vector<std::string>& files, Platform platform, const RunOptions& options, std::ostream& out);

}  // namespace scenario
