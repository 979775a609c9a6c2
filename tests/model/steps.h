#pragma once
#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tree.h"

// The steps of a random run: what a user does, the program's ends, and the
// faults of the disk. A step carries every choice it needs, so a sequence
// plays the same every time and any part of it still plays.
namespace model {

enum class Action {
    Login,  // argument: 0 the password in force (or the first one), 1 and 2 other entries
    AddFolder,
    AddFiles,
    Drop,
    Select,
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
    Fail,
    Heal,
    HealAll,
    PowerCut,                // then start again
    DeleteTarget,            // the user deletes it outside the program
    MoveTarget,              // the user moves it away, back, or makes a new one
    SwapVolume,              // the volume goes away (a stick pulled out), or comes back as it left
    AddFolderWithSeparator,  // the folder browser answers the folder's path ending in a separator
    DropWithSeparator,       // a folder is dropped, its path ending in a separator
    MakeReadOnly,            // the user sets READONLY on the target outside the program
    LegacyPasswordFile,      // the program closes, an older version sets its password file, the program starts again
    Count,                   // not an action: the number of them
};

// What a step's param (and place) say, and how its text spells them.
enum class Argument {
    None,
    Entry,           // param: 0 the password in force (or the first entry), 1 and 2 other entries
    Folder,          // param: a folder target, any of them
    Files,           // param: the targets chosen, a bit each (bit i: target i)
    Target,          // param: any target
    StorableTarget,  // param: a target whose path the list file can hold
    Line,            // param: a line of the list; one past the last, none
    Fault,           // param: the operation (kOperationNames); place: where
    Volume,          // param: which volume (kVolumes)
};

// One row for each action, in the order of the enum: its name in the steps'
// text, how often a random run draws it, and what it takes. A weight of 0 is
// drawn by a rule of its own (SwapVolume, with --volume-swaps).
struct ActionRow {
    Action action;
    std::string_view name;
    int weight;
    Argument argument;
};

// Logins and the list commands most, so that most runs spend their time
// unlocked; faults often enough that most commands meet one now and then.
// A new action goes at the end of the enum and here: a stored run
// (tests/model/found/*.steps) names its steps, so it plays on unchanged.
inline constexpr ActionRow kActionTable[] = {
    {Action::Login, "login", 10, Argument::Entry},
    {Action::AddFolder, "add-folder", 6, Argument::Folder},
    {Action::AddFiles, "add-files", 4, Argument::Files},
    {Action::Drop, "drop", 5, Argument::Target},
    {Action::Select, "select", 8, Argument::Line},
    {Action::Hide, "hide", 12, Argument::None},
    {Action::Show, "show", 5, Argument::None},
    {Action::DeleteLine, "delete-line", 3, Argument::None},
    {Action::DeleteAll, "delete-all", 1, Argument::None},
    {Action::Undo, "undo", 5, Argument::None},
    {Action::Save, "save", 5, Argument::None},
    {Action::ChangePassword, "change-password", 1, Argument::None},
    {Action::CloseAndStart, "close-and-start", 3, Argument::None},
    {Action::Kill, "kill", 4, Argument::None},
    {Action::EndSession, "end-session", 2, Argument::None},
    {Action::Fail, "fail", 8, Argument::Fault},
    {Action::Heal, "heal", 4, Argument::Fault},
    {Action::HealAll, "heal-all", 2, Argument::None},
    {Action::PowerCut, "power-cut", 3, Argument::None},
    {Action::DeleteTarget, "delete-target", 1, Argument::StorableTarget},
    {Action::MoveTarget, "move-target", 2, Argument::StorableTarget},
    {Action::SwapVolume, "swap-volume", 0, Argument::Volume},
    {Action::AddFolderWithSeparator, "add-folder-with-separator", 2, Argument::Folder},
    {Action::DropWithSeparator, "drop-with-separator", 2, Argument::Folder},
    {Action::MakeReadOnly, "make-read-only", 3, Argument::StorableTarget},
    {Action::LegacyPasswordFile, "legacy-password-file", 1, Argument::Entry},
};

constexpr bool everyActionHasItsRow() {
    if (std::size(kActionTable) != static_cast<std::size_t>(Action::Count)) return false;
    for (std::size_t i = 0; i < std::size(kActionTable); ++i)
        if (kActionTable[i].action != static_cast<Action>(i)) return false;
    return true;
}
static_assert(everyActionHasItsRow(), "kActionTable needs one row per action, in the order of the enum");

inline constexpr const ActionRow& rowOf(Action action) { return kActionTable[static_cast<std::size_t>(action)]; }

struct Step {
    Action action = Action::Save;
    int param = 0;
    int place = 0;
    // Before the step, time enough passed for the disk to write back every
    // change, flushed or not, as file systems do within half a minute.
    bool writtenBack = false;
    friend bool operator==(const Step&, const Step&) = default;
};

// withVolumeSwaps: now and then a volume goes away or comes back.
std::vector<Step> randomSteps(std::mt19937_64& random, std::size_t count, bool withVolumeSwaps = false);

// One line, as a person would read it: "fail stat list file".
std::string describe(const Step& step);

}  // namespace model
