#include "steps.h"

#include <array>
#include <vector>

namespace model {
namespace {

struct Weighted {
    Action action;
    int weight;
};

// Logins and the list commands most, so that most runs spend their time
// unlocked; faults often enough that most commands meet one now and then.
constexpr std::array<Weighted, 21> kWeights = {{
    {Action::Login, 10},        {Action::AddFolder, 6}, {Action::AddFiles, 4},   {Action::Drop, 5},
    {Action::Select, 8},        {Action::Hide, 12},     {Action::Show, 5},       {Action::DeleteLine, 3},
    {Action::DeleteAll, 1},     {Action::Undo, 5},      {Action::Save, 5},       {Action::ChangePassword, 1},
    {Action::CloseAndStart, 3}, {Action::Kill, 4},      {Action::EndSession, 2}, {Action::Fail, 8},
    {Action::Heal, 4},          {Action::HealAll, 2},   {Action::PowerCut, 3},   {Action::DeleteTarget, 1},
    {Action::MoveTarget, 2},
}};

const char* const kOperationNames[kOperations] = {"setattr", "mkdir", "create", "delete",
                                                  "write",   "read",  "stat",   "rename"};
enum Operation { kSetattr, kMkdir, kCreate, kDelete, kWrite, kRead, kStat, kRename };

// The faults that can touch each place: a fault the program never meets there
// would only dilute the runs.
std::vector<int> operationsAt(int place) {
    if (place < kTargets) return {kSetattr, kStat};
    switch (place) {
        case kListFile:
        case kRecoveryFile: return {kCreate, kWrite, kRename, kDelete, kRead, kStat};
        case kPasswordFile: return {kCreate, kWrite, kRename, kDelete, kRead, kStat};
        case kHolder: return {kStat};
        default: return {kMkdir, kSetattr, kStat};
    }
}

std::string placeName(int place) {
    if (place < kFolders) return "folder d" + std::to_string(place);
    if (place < kTargets) return "file f" + std::to_string(place - kFolders);
    switch (place) {
        case kListFile: return "list file";
        case kPasswordFile: return "password file";
        case kRecoveryFile: return "recovery file";
        case kHolder: return "the targets' folder";
        default: return "data folder";
    }
}

}  // namespace

std::vector<Step> randomSteps(std::mt19937_64& random, std::size_t count, bool withVolumeSwaps) {
    int total = 0;
    for (const Weighted& w : kWeights) total += w.weight;
    std::uniform_int_distribution<int> pick(0, total - 1);
    std::uniform_int_distribution<int> any(0, 1 << 20);
    std::vector<Step> steps;
    steps.reserve(count);
    std::uniform_int_distribution<int> swapChance(0, 24);
    // The disk's own write-backs come from a stream of their own, so that a
    // seed plays the same commands as before they were modelled.
    std::mt19937_64 stateOfTheMain = random;
    std::mt19937_64 diskClock(stateOfTheMain() ^ 0x9E3779B97F4A7C15ULL);
    std::uniform_int_distribution<int> writeBackChance(0, 7);
    while (steps.size() < count) {
        // A draw of its own, so that the other steps keep their odds.
        if (withVolumeSwaps && swapChance(random) == 0) {
            steps.push_back(Step{Action::SwapVolume, 0, 0});
            continue;
        }
        int roll = pick(random);
        Action action = kWeights.front().action;
        for (const Weighted& w : kWeights) {
            if (roll < w.weight) {
                action = w.action;
                break;
            }
            roll -= w.weight;
        }
        Step step{action, 0, 0};
        switch (action) {
            case Action::Login:
                step.param = std::uniform_int_distribution<int>(0, 9)(random) < 8 ? 0 : 1 + any(random) % 2;
                break;
            case Action::AddFolder: step.param = any(random) % kFolders; break;
            case Action::AddFiles: step.param = 1 + any(random) % ((1 << kFiles) - 1); break;
            case Action::Drop:
            case Action::DeleteTarget:
            case Action::MoveTarget: step.param = any(random) % kTargets; break;
            case Action::Select: step.param = any(random) % (kTargets + 2); break;
            case Action::Fail:
            case Action::Heal: {
                step.place = any(random) % kPlaces;
                const std::vector<int> operations = operationsAt(step.place);
                step.param = operations[static_cast<std::size_t>(any(random)) % operations.size()];
                break;
            }
            default: break;
        }
        steps.push_back(step);
    }
    for (Step& step : steps) step.writtenBack = writeBackChance(diskClock) == 0;
    return steps;
}

const char* operationName(int operation) { return kOperationNames[operation]; }

namespace {

std::string describeAction(const Step& step) {
    switch (step.action) {
        case Action::Login:
            return step.param == 0 ? "log in with the password in force"
                                   : "log in with wrong entry " + std::to_string(step.param);
        case Action::AddFolder: return "add " + placeName(step.param) + " through the folder browser";
        case Action::AddFiles: {
            std::string text = "add through the file dialog:";
            for (int i = 0; i < kFiles; ++i)
                if (step.param & (1 << i)) text += " " + placeName(kFolders + i);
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
        case Action::Fail: return std::string("fail ") + kOperationNames[step.param] + " " + placeName(step.place);
        case Action::Heal: return std::string("heal ") + kOperationNames[step.param] + " " + placeName(step.place);
        case Action::HealAll: return "heal every fault";
        case Action::PowerCut: return "cut the power, and start again";
        case Action::DeleteTarget: return "delete " + placeName(step.param) + " outside the program";
        case Action::MoveTarget:
            return "move " + placeName(step.param) + " away, back, or make it anew, outside the program";
        case Action::SwapVolume: return "the targets' volume goes away, or comes back";
    }
    return "?";
}

}  // namespace

std::string describe(const Step& step) {
    const std::string what = describeAction(step);
    return step.writtenBack ? "(the disk writes every change back) " + what : what;
}

}  // namespace model
