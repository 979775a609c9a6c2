#pragma once
#include <cstddef>
#include <random>
#include <string>
#include <vector>

// The steps of a random run: what a user does, the program's ends, and the
// faults of the disk. A step carries every choice it needs, so a sequence
// plays the same every time and any part of it still plays.
namespace model {

enum class Action {
    Login,      // param: 0 the password in force (or the first one), 1 and 2 other entries
    AddFolder,  // param: which folder, through the folder browser
    AddFiles,   // param: which files (a bit each), through the file dialog
    Drop,       // param: which target
    Select,     // param: which line (one past the last: none)
    Hide,
    Show,
    DeleteLine,
    DeleteAll,
    Undo,
    Save,
    ChangePassword,
    CloseAndStart,
    Kill,        // then start again
    EndSession,  // then start again
    Fail,        // param: operation, place: what
    Heal,        // param: operation, place: what
    HealAll,
    PowerCut,      // then start again
    DeleteTarget,  // param: which target; the user deletes it outside the program
    MoveTarget,    // param: which target; the user moves it away, back, or makes a new one
    SwapVolume,    // the targets' volume goes away (a stick pulled out), or comes back as it left
};

struct Step {
    Action action = Action::Save;
    int param = 0;
    int place = 0;
    // Before the step, time enough passed for the disk to write back every
    // change, flushed or not, as file systems do within half a minute.
    bool writtenBack = false;
};

inline constexpr int kFolders = 3;
inline constexpr int kFiles = 3;
inline constexpr int kTargets = kFolders + kFiles;  // folders first, then files
// Where a fault can be set: the targets, then these (the holder is the
// folder that holds every target).
enum Place { kListFile = kTargets, kPasswordFile, kRecoveryFile, kDataFolder, kHolder, kPlaces };
inline constexpr int kOperations = 8;  // the fault operations of the scenario language

// withVolumeSwaps: now and then the targets' volume goes away or comes back.
// Without, the steps of a seed are what they always were.
std::vector<Step> randomSteps(std::mt19937_64& random, std::size_t count, bool withVolumeSwaps = false);

// The scenario language's name of a fault operation: "setattr" ... "rename".
const char* operationName(int operation);

// One line, as a person would read it: "fail stat list file".
std::string describe(const Step& step);

}  // namespace model
