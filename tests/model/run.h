#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "steps.h"

// One run: a fresh small tree on the real disk, the program over a disk that
// fails on demand, the steps played in order, and after each step the
// promises checked against the disk itself.
namespace model {

struct Failure {
    std::size_t step = 0;  // the step after which a promise was broken
    std::string what;
};

// Nothing when every promise held after every step:
// - every target the program hid that still reads hidden, and whose line the
//   user did not delete, is named by a line of the live list, the list file
//   or the recovery record;
// - the list file is missing or holds exactly what some completed save wrote;
// - the window unlocks only with the password in force, or when there is no
//   password file.
std::optional<Failure> play(const std::vector<Step>& steps);

// What the runs got up to, to show that they reach the interesting states.
struct Tally {
    std::size_t stepsUnlocked = 0;       // steps that ended with the window unlocked
    std::size_t targetsHidden = 0;       // times a target turned hidden
    std::size_t hiddenOnRecordOnly = 0;  // checks where a hidden target was named by the recovery record alone
    std::size_t refusedLogins = 0;       // logins that left the window locked
};
std::optional<Failure> play(const std::vector<Step>& steps, Tally& tally);

}  // namespace model
