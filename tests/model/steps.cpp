/*
 * Draws runs of random steps and puts a step into words for a person. randomSteps picks an action
 * by its weight in kActionTable, then Draw fills in param and place by the kind of argument the
 * row names. These choices come from the caller's generator one after another, so their order
 * decides what a seed plays: a draw added, dropped or moved changes the steps after it. The
 * written-back marks come from a second generator and are laid over the finished run.
 */
#include "steps.h"

#include <vector>

namespace model {
namespace {

// These values go into a step's param and are used to index kOperationNames, so both have to keep
// the same order.
enum Operation { kSetattr, kMkdir, kCreate, kDelete, kWrite, kRead, kStat, kRename };

// The faults that can touch each place: a fault the program never meets there
// would only dilute the runs.
std::vector<int> operationsAt(int place) {
    // The order of these checks matters: targets come first, volumes last, and the switch sees
    // only the program's own places in between.
    if (place < kTargets) return {kSetattr, kStat};
    if (place >= kFirstVolume) return {kStat};
    switch (place) {
        case kListFile:
        case kRecoveryFile:
        case kPasswordFile: return {kCreate, kWrite, kRename, kDelete, kRead, kStat};
        default: return {kMkdir, kSetattr, kStat};
    }
}

// Gives the targets in table order. oneOf picks by position, so a new order in the table changes
// what a seed draws.
std::vector<int> targetsWhere(bool (*wanted)(const Target&)) {
    std::vector<int> targets;
    for (int target = 0; target < kTargets; ++target)
        if (wanted(kTargetTable[target])) targets.push_back(target);
    return targets;
}

bool isFolder(const Target& target) { return target.kind == ItemKind::Folder; }
bool isFile(const Target& target) { return target.kind == ItemKind::File; }
bool isStorable(const Target& target) { return target.storable; }

// The places a fault can be set at: those some operation of the program reaches.
std::vector<int> faultPlaces() {
    std::vector<int> places;
    // place >= kTargets is tested first, which keeps kTargetTable from being indexed past its end.
    for (int place = 0; place < kPlaces; ++place)
        if (place >= kTargets || kTargetTable[place].storable) places.push_back(place);
    return places;
}

// Makes the choices for one step at a time. It holds a reference to the caller's generator and
// moves it on, so the generator has to outlive it.
class Draw {
public:
    explicit Draw(std::mt19937_64& random) : random_(random) {}

    // From 0 to 1 << 20, both included. Never negative, so a remainder of it can serve as an
    // index. The range is far larger than the counts it is divided by, which keeps the odds close
    // to even.
    int any() { return any_(random_); }
    template <typename T>
    T oneOf(const std::vector<T>& choices) {
        // choices must not be empty: the remainder would divide by zero.
        return choices[static_cast<std::size_t>(any()) % choices.size()];
    }

    // Fills in what the step's action takes.
    void argument(Step& step) {
        switch (rowOf(step.action).argument) {
            case Argument::None: return;
            case Argument::Entry:
                // 0 to 7 out of ten values give the password in force, so about 80 in 100 logins
                // use it. The rest split evenly between entries 1 and 2, and only they take a
                // second draw.
                step.param = std::uniform_int_distribution<int>(0, 9)(random_) < 8 ? 0 : 1 + any() % 2;
                return;
            case Argument::Folder: step.param = oneOf(targetsWhere(isFolder)); return;
            case Argument::Files: {
                // A dialog chooses in one folder: that of a file drawn, then some of the files there.
                const int volume = kTargetTable[oneOf(targetsWhere(isFile))].volume;
                // Never empty, as the file that gave the volume is itself among them.
                std::vector<int> files;
                for (const int file : targetsWhere(isFile))
                    if (kTargetTable[file].volume == volume) files.push_back(file);
                // A number from 1 to 2^n - 1 is a choice of at least one of n files. With three
                // files, any() % 7 gives 0 to 6, so chosen is 1 to 7.
                const int chosen = 1 + any() % ((1 << files.size()) - 1);
                step.param = 0;
                // Bit i of chosen means files[i], while param wants the target's own bit. If files
                // is {2, 5, 6}, chosen 5 takes the first and the third: param is 1 << 2 | 1 << 6 =
                // 68.
                for (std::size_t i = 0; i < files.size(); ++i)
                    if (chosen & (1 << i)) step.param |= 1 << files[i];
                return;
            }
            case Argument::Target: step.param = any() % kTargets; return;
            case Argument::StorableTarget: step.param = oneOf(targetsWhere(isStorable)); return;
            // 0 to kTargets + 1, so that even a list with a line for every target is sometimes
            // asked for a line past its end.
            case Argument::Line: step.param = any() % (kTargets + 2); return;
            case Argument::Fault:
                // The place comes first because it decides which operations can be drawn.
                step.place = oneOf(faultPlaces());
                step.param = oneOf(operationsAt(step.place));
                return;
            case Argument::Volume: step.param = any() % kVolumeCount; return;
        }
    }

private:
    std::mt19937_64& random_;
    std::uniform_int_distribution<int> any_{0, 1 << 20};
};

}  // namespace

// Gives exactly count steps, swaps included. The standard leaves the method of
// uniform_int_distribution to the library, so the same seed may play another run with another
// standard library.
std::vector<Step> randomSteps(std::mt19937_64& random, std::size_t count, bool withVolumeSwaps) {
    int total = 0;
    for (const ActionRow& row : kActionTable) total += row.weight;
    std::uniform_int_distribution<int> pick(0, total - 1);
    Draw draw(random);
    std::vector<Step> steps;
    steps.reserve(count);
    std::uniform_int_distribution<int> swapChance(0, 24);
    // The disk's own write-backs come from a stream of their own, so that a
    // seed plays the same commands as before they were modelled.
    std::mt19937_64 stateOfTheMain = random;
    // Taking the value from the copy moves only the copy on, and random itself stays where the
    // first step expects it.
    std::mt19937_64 diskClock(stateOfTheMain() ^ 0x9E3779B97F4A7C15ULL);
    std::uniform_int_distribution<int> writeBackChance(0, 7);
    while (steps.size() < count) {
        // A draw of its own, so that the other steps keep their odds.
        if (withVolumeSwaps && swapChance(random) == 0) {
            Step swap{Action::SwapVolume, 0, 0};
            // With a single volume param stays 0 and nothing is drawn.
            if (kVolumeCount > 1) draw.argument(swap);
            steps.push_back(swap);
            continue;
        }
        int roll = pick(random);
        Action action = kActionTable[0].action;
        for (const ActionRow& row : kActionTable) {
            // Walks the rows, taking off each weight until the roll falls inside one. A roll of 17
            // passes login (10, leaves 7) and add-folder (6, leaves 1), and 1 is below 4:
            // add-files. A row of weight 0 can never match, as roll is never below 0.
            if (roll < row.weight) {
                action = row.action;
                break;
            }
            roll -= row.weight;
        }
        Step step{action, 0, 0};
        draw.argument(step);
        steps.push_back(step);
    }
    // One draw for each step, in order, with one chance in 8. Done after the run is complete, so
    // swaps can carry the mark as well.
    for (Step& step : steps) step.writtenBack = writeBackChance(diskClock) == 0;
    return steps;
}

namespace {

// Has no default, so a compiler that warns about switches can point out an action added without
// its words. Wrong params are not caught: the operation's name is indexed as it stands.
std::string describeAction(const Step& step) {
    switch (step.action) {
        case Action::Login:
            return step.param == 0 ? "log in with the password in force"
                                   : "log in with wrong entry " + std::to_string(step.param);
        case Action::AddFolder: return "add " + placeName(step.param) + " through the folder browser";
        case Action::AddFiles: {
            std::string text = "add through the file dialog:";
            for (int target = 0; target < kTargets; ++target)
                if (step.param & (1 << target)) text += " " + placeName(target);
            return text;
        }
        case Action::Drop: return "drop " + placeName(step.param);
        case Action::Select: return "select line " + std::to_string(step.param) + " (or none past the last)";
        case Action::Hide: return "hide (X)";
        case Action::Show: return "show (Z)";
        case Action::DeleteLine: return "delete the line";
        case Action::DeleteAll: return "delete all";
        case Action::Undo: return "undo";
        case Action::Save: return "save";
        case Action::ChangePassword: return "change password";
        case Action::CloseAndStart: return "close, and start again once closed";
        case Action::Kill: return "kill, and start again";
        case Action::EndSession: return "end the session, and start again";
        case Action::Fail: return "fail " + std::string(kOperationNames[step.param]) + " " + placeName(step.place);
        case Action::Heal: return "heal " + std::string(kOperationNames[step.param]) + " " + placeName(step.place);
        case Action::HealAll: return "heal every fault";
        case Action::PowerCut: return "cut the power, and start again";
        case Action::DeleteTarget: return "delete " + placeName(step.param) + " outside the program";
        case Action::MoveTarget:
            return "move " + placeName(step.param) + " away, back, or make it anew, outside the program";
        case Action::SwapVolume: return placeName(volumePlace(step.param)) + " goes away, or comes back";
        case Action::AddFolderWithSeparator:
            return "add " + placeName(step.param) + " through the folder browser, a separator at its end";
        case Action::DropWithSeparator: return "drop " + placeName(step.param) + ", a separator at its end";
        case Action::MakeReadOnly: return "make " + placeName(step.param) + " read-only outside the program";
        case Action::LegacyPasswordFile:
            return "close, an older version sets " +
                   (step.param == 0 ? std::string("the password in force")
                                    : "wrong entry " + std::to_string(step.param)) +
                   " in its password file, start again";
        // Listed only to make the switch complete; it ends in the "?" below.
        case Action::Count: break;
    }
    return "?";
}

}  // namespace

std::string describe(const Step& step) {
    const std::string what = describeAction(step);
    return step.writtenBack ? "(the disk writes every change back) " + what : what;
}

}  // namespace model
