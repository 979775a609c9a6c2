#include "world.h"

#include <exception>
#include <filesystem>
#include <fstream>

#include "password_forms.h"
#include "stored_state.h"
#include "sys/unicode.h"
#include "ui/headless/headless_window.h"

namespace model {
namespace {
namespace fs = std::filesystem;
}  // namespace

std::optional<std::string> World::step(const Step& step) {
    try {
        return playAndCheck(step);
    } catch (const UnreadableState& e) {
        return e.what();
    }
}

std::optional<std::string> World::playAndCheck(const Step& step) {
    const Words wordsBefore = targetWords();
    const std::set<int> hiddenBefore = hiddenIn(wordsBefore);
    const bool wasLocked = !program_.running() || program_.form().locked();
    const std::optional<std::string> passwordFileBefore = readRaw(paths_[kPasswordFile]);
    const bool changePendingBefore = program_.running() && form().state().passwordChangePending;
    const std::vector<std::u16string> linesBefore = liveLines(program_);
    const std::set<std::u16string> listFileBefore = step.action == Action::Login ? listFilePaths() : Paths{};
    const bool modifiedBefore = !wasLocked && program_.form().state().listModified;
    offered_.reset();
    bool cut = false;
    try {
        cut = perform(step);
    } catch (const std::exception& e) {
        return std::string("an exception left the program: ") + e.what();
    }
    std::vector<std::u16string> messages;
    if (program_.created()) {
        for (const auto& event : program_.desktop().events())
            if (event.kind == ui::headless::HeadlessDesktop::EventKind::Message) messages.push_back(event.text);
        program_.desktop().events().clear();
    }
    const std::vector<std::u16string> linesAfter = liveLines(program_);
    const Words wordsAfter = targetWords();

    const bool unlocked = program_.running() && !program_.form().locked();
    if (unlocked) ++tally_.stepsUnlocked;
    if (step.action == Action::Login && wasLocked && !unlocked) ++tally_.refusedLogins;
    // After Change password the next entry of the same run is the new password.
    const bool passwordChanged = changePendingBefore && step.action == Action::Login && program_.running() &&
                                 !form().state().passwordChangePending;
    const bool rightEntry =
        changePendingBefore || !passwordFileBefore || (passwords_.current() && entry_ == *passwords_.current());
    if (wasLocked && unlocked) {
        if (step.action != Action::Login) return "the window unlocked without a login";
        if (!rightEntry) return "the window unlocked with a wrong password";
        tallyLogin(linesAfter);
    }
    if (step.action == Action::Save && modifiedBefore && unlocked && program_.form().state().listModified)
        ++tally_.failedSaves;
    if (step.action == Action::Undo && linesAfter != linesBefore) ++tally_.undos;
    if (cut) ++tally_.powerCuts;
    const bool loggedIn = step.action == Action::Login && wasLocked && unlocked;
    if (auto broken = notePassword(step, passwordFileBefore, passwordChanged, rightEntry, cut)) return broken;
    // Only a fault in the data folder keeps the password in force out.
    if (step.action == Action::Login && wasLocked && !unlocked && program_.running() && rightEntry &&
        !faultInDataFolder())
        return "a login with the password in force left the window locked";

    // Lines the user deleted let go of their targets: they may stay hidden, unlisted, by design.
    if (step.action == Action::DeleteLine || step.action == Action::DeleteAll) {
        const std::set<std::u16string> kept = pathsOf(linesAfter);
        for (const std::u16string& path : pathsOf(linesBefore))
            if (!kept.contains(path)) forget(path);
    }
    // A target the program turned hidden is tracked. One the user brought
    // back hidden was not hidden by the program; nor was one the user
    // added again after deleting its line.
    const bool userMoved = step.action == Action::DeleteTarget || step.action == Action::MoveTarget;
    for (int target : hiddenIn(wordsAfter)) {
        // A volume that comes back brings its hidden items with it: none is
        // a new hide. Nor is a target hidden again by a power cut that undid
        // its show: the cut brings back a state it was in before.
        const bool turnedHidden = !hiddenBefore.contains(target) && !(userMoved && target == step.param) &&
                                  step.action != Action::SwapVolume && !cut;
        if (turnedHidden) ++tally_.targetsHidden;
        if (turnedHidden) owned_.insert(target);
        if (turnedHidden && wordsBefore[target] && (*wordsBefore[target] & sys::kAttributeReadOnly))
            ++tally_.readOnlyCleared;
    }
    trackBroughtBack(step, linesBefore, linesAfter);
    if (auto broken = checkRetaggedLines(step, linesBefore, linesAfter)) return broken;
    if (auto broken = checkHideOrShowWords(step, wordsBefore, wordsAfter, linesAfter)) return broken;
    if (auto broken = checkOffered(messages, linesBefore, linesAfter)) return broken;
    if (loggedIn) {
        if (auto broken = checkLoginPass(linesAfter, wordsAfter, listFileBefore)) return broken;
        if (auto broken = checkLegacyRewritten(passwordFileBefore)) return broken;
    }
    if (auto broken = checkListFile(linesAfter, cut)) return broken;
    const Named named{pathsOf(linesAfter), listFilePaths(), recordedPaths()};
    if (auto broken = checkNothingUnstorableListed(named)) return broken;
    return checkHiddenTargetsListed(named, wordsAfter);
}

void World::ensureRunning() {
    if (program_.created()) return;
    program_.start();
    program_.window().wait(3000);
}

// Runs a menu item as a click would, only when the user could reach it.
bool World::click(ui::MenuItem& item) { return program_.window().click(item); }

// The window of the running program, started first when it is not.
app::MainWindow& World::running() {
    ensureRunning();
    return form();
}

// True when the power was cut. One case for each action: the compiler
// names an action left out.
bool World::perform(const Step& step) {
    if (step.writtenBack) disk_.writeBack();
    switch (step.action) {
        case Action::Login: logIn(step.param); return false;
        case Action::AddFolder: addFolder(step.param, false); return false;
        case Action::AddFiles: addFiles(step.param); return false;
        case Action::Drop: drop(step.param, false); return false;
        case Action::Select: {
            app::MainWindow& f = running();
            if (f.locked() || f.entryList.count() == 0) return false;
            f.entryList.userSelected(step.param < f.entryList.count() ? step.param : -1);
            return false;
        }
        case Action::Hide: click(running().hideItem); return false;
        case Action::Show: click(running().showItem); return false;
        case Action::DeleteLine: click(running().deleteItem); return false;
        case Action::DeleteAll: click(running().deleteAllItem); return false;
        case Action::Undo: click(running().undoItem); return false;
        case Action::Save: click(running().saveItem); return false;
        case Action::ChangePassword: click(running().changePasswordItem); return false;
        case Action::CloseAndStart:
            running();
            program_.close();
            ensureRunning();
            return false;
        case Action::Kill:
            running();
            program_.kill();
            ensureRunning();
            return false;
        case Action::EndSession:
            running();
            program_.endSession();
            ensureRunning();
            return false;
        case Action::Fail:
        case Action::Heal: setFault(step); return false;
        case Action::HealAll:
            for (int operation = 0; operation < kOperations; ++operation)
                for (int place = 0; place < kPlaces; ++place) setFault(Step{Action::Heal, operation, place});
            return false;
        case Action::PowerCut: {
            program_.kill();
            const bool cut = disk_.cutPower();
            ensureRunning();
            return cut;
        }
        case Action::DeleteTarget:
        case Action::MoveTarget: changeTarget(step); return false;
        case Action::SwapVolume: swapVolume(step.param); return false;
        case Action::AddFolderWithSeparator: addFolder(step.param, true); return false;
        case Action::DropWithSeparator: drop(step.param, true); return false;
        case Action::MakeReadOnly: makeReadOnly(step.param); return false;
        case Action::LegacyPasswordFile: setLegacyPassword(step.param); return false;
        case Action::Count: return false;
    }
    return false;
}

void World::logIn(int entry) {
    app::MainWindow& f = running();
    if (!f.locked()) return;
    entry_ = entry == 0 ? passwords_.current().value_or(kEntries[0]) : kEntries[entry];
    f.passwordField.userEdited(entry_);
    program_.window().click(f.loginButton);
}

void World::addFolder(int target, bool separator) {
    app::MainWindow& f = running();
    if (!f.addFolderItem.reachable()) return;
    program_.desktop().queueFolderAnswer(separator ? withSeparator(paths_[target]) : paths_[target]);
    offered_ = std::vector<int>{target};
    click(f.addFolderItem);
}

// The file dialog answers the chosen targets, in the order of the tree.
void World::addFiles(int chosen) {
    app::MainWindow& f = running();
    if (!f.addFilesItem.reachable()) return;
    std::vector<int> offer;
    std::vector<std::u16string> answer;
    for (int target = 0; target < kTargets; ++target) {
        if (!(chosen & (1 << target))) continue;
        answer.push_back(paths_[target]);
        offer.push_back(target);
    }
    program_.desktop().queueFilesAnswer(answer);
    offered_ = offer;
    click(f.addFilesItem);
}

void World::drop(int target, bool separator) {
    const bool takesDrops = !running().locked();
    program_.window().drop({separator ? withSeparator(paths_[target]) : paths_[target]});
    if (takesDrops) offered_ = std::vector<int>{target};
}

// The user sets READONLY on the target, as attrib +r does, and waits for it to last.
void World::makeReadOnly(int target) {
    const std::optional<sys::AttributeWord> word = storedWord(paths_[target]);
    if (!word) return;  // gone, or its volume is away
    storeWord(paths_[target], *word | sys::kAttributeReadOnly);
    disk_.keepItem(paths_[target]);
}

// The program closes; an older version, which kept the password
// scrambled, sets the entry as the password; the program starts again.
void World::setLegacyPassword(int entry) {
    running();
    program_.close();
    const std::u16string password = entry == 0 ? passwords_.current().value_or(kEntries[0]) : kEntries[entry];
    const std::string bytes = legacyPasswordFile(password, program_.settings().scrambleKey);
    fs::create_directories(support::fsPath(paths_[kDataFolder]));
    std::ofstream(support::fsPath(paths_[kPasswordFile]), std::ios::binary | std::ios::trunc) << bytes;
    disk_.keepItem(paths_[kPasswordFile]);
    disk_.keepChangesIn(paths_[kDataFolder]);
    disk_.keepChangesIn(root_.u16());
    passwordFiles_[bytes] = password;
    legacyFiles_.insert(bytes);
    ensureRunning();
}

// A short write and a refused rename strike inside the replace, where the
// disk can play them; every other fault before the call reaches the disk.
void World::setFault(const Step& step) {
    support::FaultOperation operation{};
    support::parseFaultOperation(std::string(kOperationNames[step.param]), operation);
    const bool fail = step.action == Action::Fail;
    if (fail)
        armed_.insert({step.param, step.place});
    else
        armed_.erase({step.param, step.place});
    if (disk_.failInsideReplace(operation, paths_[step.place], fail)) return;
    if (fail)
        faults_.fail(operation, paths_[step.place]);
    else
        faults_.heal(operation, paths_[step.place]);
}

// The user deletes a target, or moves it away, back, or makes a new one
// in its place: whatever it becomes, it is no longer what the program hid.
void World::changeTarget(const Step& step) {
    const std::u16string& volume = paths_[volumePlace(kTargetTable[step.param].volume)];
    if (!fs::exists(support::fsPath(volume))) return;  // its volume is away
    const fs::path place = support::fsPath(paths_[step.param]);
    const fs::path away = support::fsPath(awayPath(root_, step.param));
    // Removed as a user would, who first clears READONLY where the system asks for it (Windows).
    if (step.action == Action::DeleteTarget) {
        support::removeTree(sys::utf16ToUtf8(paths_[step.param]));
    } else if (fs::exists(place)) {
        support::removeTree(sys::utf16ToUtf8(awayPath(root_, step.param)));
        fs::rename(place, away);
    } else if (fs::exists(away)) {
        fs::rename(away, place);
    } else if (kTargetTable[step.param].kind == ItemKind::Folder) {
        fs::create_directory(place);
    } else {
        std::ofstream(place, std::ios::binary) << "y";
    }
    owned_.erase(step.param);
    broughtBack_.erase(paths_[step.param]);
    disk_.keepChangesIn(volume);
    disk_.keepChangesIn(root_.u16(u"away"));
}

// The whole tree moves away from its place and back, as a volume that is
// pulled out and plugged in again: names, words and desktop lists as they were.
void World::swapVolume(int volume) {
    const fs::path here = support::fsPath(paths_[volumePlace(volume)]);
    const fs::path away = support::fsPath(volumeAwayPath(root_, volume));
    if (fs::exists(here))
        fs::rename(here, away);
    else
        fs::rename(away, here);
    disk_.keepChangesIn(root_.u16());
    disk_.keepChangesIn(root_.u16(u"away-volumes"));
}

void World::forget(const std::u16string& path) {
    broughtBack_.erase(path);
    for (int target = 0; target < kTargets; ++target)
        if (paths_[target] == path) owned_.erase(target);
}

// A target whose line undo brought back is tracked once the list file
// names it. Undo returns to the last list written, so the file names it at
// once, unless that file was deleted since for an empty list: then the
// lines come back unsaved, and an end without a save loses them as it
// loses any unsaved line.
void World::trackBroughtBack(const Step& step, const std::vector<std::u16string>& linesBefore,
                             const std::vector<std::u16string>& linesAfter) {
    if (step.action == Action::Undo) {
        const std::set<std::u16string> before = pathsOf(linesBefore);
        for (const std::u16string& path : pathsOf(linesAfter))
            if (!before.contains(path)) broughtBack_.insert(path);
    }
    if (broughtBack_.empty()) return;
    const std::set<std::u16string> inFile = listFilePaths();
    for (int target = 0; target < kTargets; ++target)
        if (broughtBack_.contains(paths_[target]) && inFile.contains(paths_[target])) {
            owned_.insert(target);
            broughtBack_.erase(paths_[target]);
        }
    const bool restarted = step.action == Action::Kill || step.action == Action::CloseAndStart ||
                           step.action == Action::EndSession || step.action == Action::PowerCut;
    if (restarted) broughtBack_.clear();
}

// Lines a login brought back from the record, and lines its pass left out.
void World::tallyLogin(const std::vector<std::u16string>& lines) {
    const std::set<std::u16string> inFile = listFilePaths();
    const std::set<std::u16string> live = pathsOf(lines);
    for (const std::u16string& path : live)
        if (!inFile.contains(path)) ++tally_.hidesRecovered;
    for (const std::u16string& path : inFile)
        if (!live.contains(path)) ++tally_.linesDropped;
}

}  // namespace model
