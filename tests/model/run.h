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

// Nothing when every promise held after every step, power cuts included:
// - every target the program hid that still reads hidden (SYSTEM and HIDDEN
//   on its raw word), whose line the user did not delete and that the user
//   did not move or delete, is named by a line of the live list, the list
//   file or the recovery record;
// - the list file is missing or holds exactly what some completed save wrote,
//   after a power cut what the latest completed save left, and while the
//   open list is not modified it holds exactly the open list;
// - the window unlocks only with the password in force, or when there is no
//   password file;
// - after a power cut the password file opens with the latest password or
//   the one before it, and is not gone while a password was set;
// - a hide or a show that retagged a line left the target's word, and on
//   Linux its folder's `.hidden` list, as the line now records.
// The files are decoded by the scenario runner's reader, the words and the
// `.hidden` lists by the model's own (stored_state.h), never the program's.
std::optional<Failure> play(const std::vector<Step>& steps);

// What the runs got up to, to show that they reach the interesting states.
struct Tally {
    std::size_t stepsUnlocked = 0;          // steps that ended with the window unlocked
    std::size_t targetsHidden = 0;          // times a target turned hidden
    std::size_t hiddenOnRecordOnly = 0;     // checks where a hidden target was named by the recovery record alone
    std::size_t refusedLogins = 0;          // logins that left the window locked
    std::size_t hidesRecovered = 0;         // lines a login brought back from the recovery record
    std::size_t linesDropped = 0;           // lines of the list file a login's pass left out
    std::size_t failedSaves = 0;            // saves that left the list modified
    std::size_t undos = 0;                  // undos that changed the list
    std::size_t powerCuts = 0;              // power cuts the disk could play
    std::size_t readOnlyCleared = 0;        // read-only targets that turned hidden, READONLY cleared
    std::size_t unstorableRefused = 0;      // adds that refused a path the list cannot hold
    std::size_t separatorLinesActedOn = 0;  // hides and shows through a line ending in a separator
    std::size_t linesKeptWhileAway = 0;     // lines a login kept while their volume was away
    std::size_t legacyRewritten = 0;        // legacy password files a login rewrote as a hash
};
std::optional<Failure> play(const std::vector<Step>& steps, Tally& tally);

}  // namespace model
