#include "run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "app/data_paths.h"
#include "list/entry_line.h"
#include "list/storable_path.h"
#include "model_disk.h"
#include "password_forms.h"
#include "scenario/bytes.h"
#include "scenario/step_failure.h"
#include "stored_state.h"
#include "support/fault_injecting_file_system.h"
#include "support/forwarding_file_system.h"
#include "support/headless_program.h"
#include "support/temp_folder.h"
#include "support/trivial_crypto.h"
#include "sys/attributes.h"
#include "sys/path.h"
#include "sys/unicode.h"
#include "ui/headless/headless_window.h"

namespace model {
namespace {

namespace fs = std::filesystem;

// Passes every call on, and keeps the bytes of every replacement of the list
// file that completed: the only contents the list file may ever hold. The
// latest completed save (a replacement, or the deletion that keeps an empty
// list as no file) is what a power cut must leave.
class SaveRecorder : public support::ForwardingFileSystem {
public:
    SaveRecorder(sys::FileSystem& inner, std::u16string listPath)
        : ForwardingFileSystem(inner), listPath_(std::move(listPath)) {}

    void replaceFile(const std::u16string& path, const std::string& bytes) override {
        ForwardingFileSystem::replaceFile(path, bytes);
        if (path != listPath_) return;
        saved_.insert(bytes);
        latest_ = bytes;
    }
    sys::Outcome deleteFile(const std::u16string& path) override {
        sys::Outcome deleted = ForwardingFileSystem::deleteFile(path);
        if (deleted && path == listPath_) latest_.reset();
        return deleted;
    }

    bool wasSaved(const std::string& bytes) const { return saved_.contains(bytes); }
    // Nothing when no save wrote the file yet, or the latest deleted it.
    const std::optional<std::string>& latest() const { return latest_; }

private:
    std::u16string listPath_;
    std::set<std::string> saved_;
    std::optional<std::string> latest_;
};

std::u16string volumeFolder(int volume) { return std::u16string(kVolumes[volume].folder); }

std::u16string placePath(const support::TempFolder& root, int place) {
    if (place < kTargets) {
        const Target& target = kTargetTable[place];
        return root.u16(volumeFolder(target.volume) + u"/" + std::u16string(target.name));
    }
    switch (place) {
        case kListFile: return app::dataFilePath(root.u16(), app::kListFileName);
        case kPasswordFile: return app::dataFilePath(root.u16(), app::kPasswordFileName);
        case kRecoveryFile: return app::dataFilePath(root.u16(), app::kRecoveryFileName);
        case kDataFolder: return app::dataFolderPath(root.u16());
        default: return root.u16(volumeFolder(place - kFirstVolume));
    }
}

// Where a target the user moved away waits.
std::u16string awayPath(const support::TempFolder& root, int target) {
    return root.u16(u"away/" + sys::utf8ToUtf16(std::string(kTargetTable[target].id)));
}

// Where a volume that went away waits.
std::u16string volumeAwayPath(const support::TempFolder& root, int volume) {
    return root.u16(u"away-volumes/" + volumeFolder(volume));
}

const std::u16string kEntries[] = {u"alpha", u"beta", u"gamma"};

// Hidden as the program hides: exactly SYSTEM and HIDDEN on the raw word, the
// directory bit for a folder, ARCHIVE allowed. Nothing there is nothing hidden.
bool isHiddenWord(std::optional<sys::AttributeWord> word) {
    if (!word) return false;
    const sys::AttributeWord rest = *word & ~sys::kAttributeArchive;
    return rest == 0x06 || rest == 0x16;
}

void makeTree(const support::TempFolder& root, const std::u16string (&paths)[kPlaces]) {
    for (int volume = 0; volume < kVolumeCount; ++volume)
        fs::create_directories(support::fsPath(paths[volumePlace(volume)]));
    for (int target = 0; target < kTargets; ++target) {
        if (kTargetTable[target].kind == ItemKind::Folder)
            fs::create_directory(support::fsPath(paths[target]));
        else
            std::ofstream(support::fsPath(paths[target]), std::ios::binary) << "x";
    }
    fs::create_directories(support::fsPath(root.u16(u"away")));
    fs::create_directories(support::fsPath(root.u16(u"away-volumes")));
}

std::optional<std::string> readRaw(const std::u16string& path) {
    std::ifstream in(support::fsPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a list file, read by the scenario runner's own decoder; nothing when it is no list file.
std::optional<std::vector<std::u16string>> decodedLines(const std::string& bytes) {
    try {
        std::vector<std::u16string> lines;
        for (const std::string& line : scenario::decodeListFile(bytes).lines) lines.push_back(sys::utf8ToUtf16(line));
        return lines;
    } catch (const scenario::ScenarioError&) {
        return std::nullopt;
    }
}

std::vector<std::u16string> liveLines(support::HeadlessProgram& program) {
    if (!program.running() || program.form().locked()) return {};
    return program.form().entryList.lines();
}

bool isSeparator(char16_t c) {
#ifdef _WIN32
    if (c == u'/') return true;
#endif
    return c == sys::kPathSeparator;
}

// The item a path names: trailing separators name the folder itself.
std::u16string itemPath(std::u16string path) {
    while (path.size() > 1 && isSeparator(path.back())) path.pop_back();
    return path;
}

std::u16string withSeparator(const std::u16string& path) { return path + sys::kPathSeparator; }

// The items the lines name.
std::set<std::u16string> pathsOf(const std::vector<std::u16string>& lines) {
    std::set<std::u16string> paths;
    for (const std::u16string& line : lines) paths.insert(itemPath(list::entryPath(line)));
    return paths;
}

using Paths = std::set<std::u16string>;

// The items named by the lines of the live list, the list file and the recovery record.
struct Named {
    Paths live;
    Paths listFile;
    Paths record;
    bool anywhere(const std::u16string& path) const {
        return live.contains(path) || listFile.contains(path) || record.contains(path);
    }
};

// The passwords in force, one after another; nothing stands for no password file.
class PasswordHistory {
public:
    using State = std::optional<std::u16string>;

    void enter(const State& state) {
        if (states_.back() != state) states_.push_back(state);
    }
    const State& current() const { return states_.back(); }
    // After a power cut: the latest, or the password in force before it; never none in place of a password.
    bool mayBeLeftByCut(const State& state) const {
        if (state == states_.back()) return true;
        return state && states_.size() >= 2 && state == states_[states_.size() - 2];
    }

private:
    std::vector<State> states_{State{}};
};

// The disk, the program, and what the checks remember between steps.
class World {
public:
    explicit World(Tally& tally) : tally_(tally) {}

    std::optional<std::string> step(const Step& step) {
        try {
            return playAndCheck(step);
        } catch (const UnreadableState& e) {
            return e.what();
        }
    }

private:
    std::optional<std::string> playAndCheck(const Step& step) {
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

    app::MainWindow& form() { return program_.form(); }

    void ensureRunning() {
        if (program_.created()) return;
        program_.start();
        program_.window().wait(3000);
    }

    // Runs a menu item as a click would, only when the user could reach it.
    bool click(ui::MenuItem& item) { return program_.window().click(item); }

    // The window of the running program, started first when it is not.
    app::MainWindow& running() {
        ensureRunning();
        return form();
    }

    // True when the power was cut. One case for each action: the compiler
    // names an action left out.
    bool perform(const Step& step) {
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

    void logIn(int entry) {
        app::MainWindow& f = running();
        if (!f.locked()) return;
        entry_ = entry == 0 ? passwords_.current().value_or(kEntries[0]) : kEntries[entry];
        f.passwordField.userEdited(entry_);
        program_.window().click(f.loginButton);
    }

    void addFolder(int target, bool separator) {
        app::MainWindow& f = running();
        if (!f.addFolderItem.reachable()) return;
        program_.desktop().queueFolderAnswer(separator ? withSeparator(paths_[target]) : paths_[target]);
        offered_ = Offer{{target}, separator};
        click(f.addFolderItem);
    }

    // The file dialog answers the chosen targets, in the order of the tree.
    void addFiles(int chosen) {
        app::MainWindow& f = running();
        if (!f.addFilesItem.reachable()) return;
        Offer offer;
        std::vector<std::u16string> answer;
        for (int target = 0; target < kTargets; ++target) {
            if (!(chosen & (1 << target))) continue;
            answer.push_back(paths_[target]);
            offer.targets.push_back(target);
        }
        program_.desktop().queueFilesAnswer(answer);
        offered_ = offer;
        click(f.addFilesItem);
    }

    void drop(int target, bool separator) {
        const bool takesDrops = !running().locked();
        program_.window().drop({separator ? withSeparator(paths_[target]) : paths_[target]});
        if (takesDrops) offered_ = Offer{{target}, separator};
    }

    // The user sets READONLY on the target, as attrib +r does, and waits for it to last.
    void makeReadOnly(int target) {
        const std::optional<sys::AttributeWord> word = storedWord(paths_[target]);
        if (!word) return;  // gone, or its volume is away
        storeWord(paths_[target], *word | sys::kAttributeReadOnly);
        disk_.keepItem(paths_[target]);
    }

    // The program closes; an older version, which kept the password
    // scrambled, sets the entry as the password; the program starts again.
    void setLegacyPassword(int entry) {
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
    void setFault(const Step& step) {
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
    void changeTarget(const Step& step) {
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
    void swapVolume(int volume) {
        const fs::path here = support::fsPath(paths_[volumePlace(volume)]);
        const fs::path away = support::fsPath(volumeAwayPath(root_, volume));
        if (fs::exists(here))
            fs::rename(here, away);
        else
            fs::rename(away, here);
        disk_.keepChangesIn(root_.u16());
        disk_.keepChangesIn(root_.u16(u"away-volumes"));
    }

    void forget(const std::u16string& path) {
        broughtBack_.erase(path);
        for (int target = 0; target < kTargets; ++target)
            if (paths_[target] == path) owned_.erase(target);
    }

    // A target whose line undo brought back is tracked once the list file
    // names it. Undo returns to the last list written, so the file names it at
    // once, unless that file was deleted since for an empty list: then the
    // lines come back unsaved, and an end without a save loses them as it
    // loses any unsaved line.
    void trackBroughtBack(const Step& step, const std::vector<std::u16string>& linesBefore,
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

    // The paths the list file's lines name; none when it is missing or does not decode.
    std::set<std::u16string> listFilePaths() const {
        if (const std::optional<std::string> bytes = readRaw(paths_[kListFile]))
            if (const auto fileLines = decodedLines(*bytes)) return pathsOf(*fileLines);
        return {};
    }

    // Each target's word, nothing where it is not there.
    using Words = std::vector<std::optional<sys::AttributeWord>>;
    Words targetWords() const {
        Words words;
        for (int target = 0; target < kTargets; ++target) words.push_back(storedWord(paths_[target]));
        return words;
    }

    static std::set<int> hiddenIn(const Words& words) {
        std::set<int> hidden;
        for (int target = 0; target < kTargets; ++target)
            if (isHiddenWord(words[target])) hidden.insert(target);
        return hidden;
    }

    // The target a path names, trailing separators aside; kTargets for none.
    int targetNamed(const std::u16string& path) const {
        return static_cast<int>(std::find(paths_, paths_ + kTargets, itemPath(path)) - paths_);
    }

    bool faultAt(int place) const {
        for (const auto& [operation, at] : armed_)
            if (at == place) return true;
        return false;
    }

    bool faultInDataFolder() const {
        return faultAt(kListFile) || faultAt(kPasswordFile) || faultAt(kRecoveryFile) || faultAt(kDataFolder);
    }

    // Whether the target is there as what it is, as the disk itself says.
    bool presentAsItsKind(int target) const {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(support::fsPath(paths_[target]), error);
        return kTargetTable[target].kind == ItemKind::Folder ? fs::is_directory(status) : fs::is_regular_file(status);
    }

    // A hide or a show that retagged a line has just written what the line
    // now records: the target's word says so, and so does the desktop's list
    // of its folder.
    std::optional<std::string> checkRetaggedLines(const Step& step, const std::vector<std::u16string>& linesBefore,
                                                  const std::vector<std::u16string>& linesAfter) const {
        if (step.action != Action::Hide && step.action != Action::Show) return std::nullopt;
        const std::set<std::u16string> before(linesBefore.begin(), linesBefore.end());
        for (const std::u16string& line : linesAfter) {
            if (before.contains(line)) continue;
            const int target = targetNamed(list::entryPath(line));
            if (target == kTargets) continue;
            const bool hidden = list::isRecordedHidden(line);
            const std::string told = "the line of target " + std::to_string(target) + " now records it " +
                                     (hidden ? "hidden" : "shown") + ", yet ";
            if (isHiddenWord(storedWord(paths_[target])) != hidden) return told + "its stored word says otherwise";
            const std::optional<bool> listed = listedForDesktop(paths_[target]);
            if (listed && *listed != hidden)
                return told + "its folder's .hidden " + (hidden ? "does not list it" : "lists it");
        }
        return std::nullopt;
    }

    // A hide or a show that changed a target's word wrote the word of its
    // state, and the selected line, which it acted on, records that state. A
    // show changes only a target that read hidden (a read-only one does not).
    std::optional<std::string> checkHideOrShowWords(const Step& step, const Words& before, const Words& after,
                                                    const std::vector<std::u16string>& lines) {
        if (step.action != Action::Hide && step.action != Action::Show) return std::nullopt;
        const bool hide = step.action == Action::Hide;
        for (int target = 0; target < kTargets; ++target) {
            if (before[target] == after[target]) continue;
            const std::string told = std::string(hide ? "a hide" : "a show") + " changed the word of target " +
                                     std::to_string(target) + ", ";
            if (!after[target]) return told + "which is gone";
            const sys::AttributeWord rest = *after[target] & ~(sys::kAttributeDirectory | sys::kAttributeArchive);
            if (hide ? !isHiddenWord(after[target]) : rest != 0)
                return told + "yet not to exactly the word of its state";
            if (!hide && !isHiddenWord(before[target])) return told + "which did not read hidden";
            const int selected = program_.running() ? form().entryList.selectedIndex() : -1;
            if (selected < 0 || selected >= static_cast<int>(lines.size()) ||
                targetNamed(list::entryPath(lines[selected])) != target ||
                list::isRecordedHidden(lines[selected]) != hide)
                return told + "and no selected line records it so";
            if (lines[selected].size() > list::kTagLength &&
                isSeparator(lines[selected][lines[selected].size() - list::kTagLength - 1]))
                ++tally_.separatorLinesActedOn;
        }
        return std::nullopt;
    }

    // An add refuses a path the list file cannot hold, with the message, and
    // lists none of it; a storable item that is there gets its line, at the
    // end, of its kind and shown: a folder added with a separator at its end
    // is the folder itself.
    std::optional<std::string> checkOffered(const std::vector<std::u16string>& messages,
                                            const std::vector<std::u16string>& linesBefore,
                                            const std::vector<std::u16string>& linesAfter) {
        if (!offered_) return std::nullopt;
        bool unstorable = false;
        bool judged = true;
        std::vector<int> listed;
        for (const int target : offered_->targets) {
            if (!kTargetTable[target].storable) {
                unstorable = true;
                continue;
            }
            if (faultAt(target)) judged = false;  // its presence may not be told
            if (presentAsItsKind(target)) listed.push_back(target);
        }
        const auto refusals = std::count(messages.begin(), messages.end(), list::kUnstorablePathMessage);
        if (refusals != (unstorable ? 1 : 0))
            return std::to_string(refusals) + " messages that the path cannot be stored followed an add of " +
                   (unstorable ? "a path" : "no path") + " the list cannot hold";
        if (unstorable) ++tally_.unstorableRefused;
        if (!judged) return std::nullopt;
        const std::size_t added = linesAfter.size() - std::min(linesAfter.size(), linesBefore.size());
        // A dialog that chose nothing there still counts on a list with lines; an empty list stays as it was.
        if (added != listed.size() || !std::equal(linesBefore.begin(), linesBefore.end(), linesAfter.begin()))
            return "an add of " + std::to_string(listed.size()) + " item(s) that are there added " +
                   std::to_string(added) + " line(s), or changed the lines before";
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const std::u16string& line = linesAfter[linesBefore.size() + i];
            const bool folder = kTargetTable[listed[i]].kind == ItemKind::Folder;
            if (targetNamed(list::entryPath(line)) != listed[i] || list::isRecordedHidden(line) ||
                list::entryKind(line) != (folder ? list::EntryKind::Folder : list::EntryKind::File))
                return "the line added for target " + std::to_string(listed[i]) +
                       " does not name it as a shown item of its kind";
        }
        return std::nullopt;
    }

    // No line, on the list, in the list file or on the record, names an item
    // whose path the list file cannot hold.
    std::optional<std::string> checkNothingUnstorableListed(const Named& named) const {
        for (int target = 0; target < kTargets; ++target)
            if (!kTargetTable[target].storable && named.anywhere(paths_[target]))
                return "a line names target " + std::to_string(target) + ", whose path the list cannot hold";
        return std::nullopt;
    }

    // The login's pass brought every listed target that is there to the
    // state its last line records (the lines that name one item are played
    // in order), a read-only one included; a line of the list file whose
    // volume is away stays.
    std::optional<std::string> checkLoginPass(const std::vector<std::u16string>& lines, const Words& words,
                                              const std::set<std::u16string>& listFileBefore) {
        std::map<int, bool> recorded;
        for (const std::u16string& line : lines) {
            const int target = targetNamed(list::entryPath(line));
            if (target < kTargets) recorded[target] = list::isRecordedHidden(line);
        }
        for (const auto& [target, hidden] : recorded) {
            const int volume = volumePlace(kTargetTable[target].volume);
            if (faultAt(target) || faultAt(volume) || !presentAsItsKind(target)) continue;
            if (isHiddenWord(words[target]) != hidden)
                return "after the login's pass target " + std::to_string(target) + " reads " +
                       (hidden ? "shown" : "hidden") + ", though its line records it " + (hidden ? "hidden" : "shown");
        }
        const std::set<std::u16string> live = pathsOf(lines);
        for (int target = 0; target < kTargets; ++target) {
            const int volume = volumePlace(kTargetTable[target].volume);
            if (!listFileBefore.contains(paths_[target]) || fs::exists(support::fsPath(paths_[volume]))) continue;
            if (!live.contains(paths_[target]))
                return "the login's pass let the line of target " + std::to_string(target) +
                       " go while its volume was away";
            ++tally_.linesKeptWhileAway;
        }
        return std::nullopt;
    }

    // A login the legacy password file let in rewrote it as a hash line,
    // unless a fault kept the data folder from a replace.
    std::optional<std::string> checkLegacyRewritten(const std::optional<std::string>& before) {
        if (!before || !legacyFiles_.contains(*before)) return std::nullopt;
        if (faultAt(kPasswordFile) || faultAt(kDataFolder)) return std::nullopt;
        const std::optional<std::string> after = readRaw(paths_[kPasswordFile]);
        if (!after || !isHashLine(*after))
            return "a login the legacy password file let in did not rewrite it as a hash";
        ++tally_.legacyRewritten;
        return std::nullopt;
    }

    // Lines a login brought back from the record, and lines its pass left out.
    void tallyLogin(const std::vector<std::u16string>& lines) {
        const std::set<std::u16string> inFile = listFilePaths();
        const std::set<std::u16string> live = pathsOf(lines);
        for (const std::u16string& path : live)
            if (!inFile.contains(path)) ++tally_.hidesRecovered;
        for (const std::u16string& path : inFile)
            if (!live.contains(path)) ++tally_.linesDropped;
    }

    // Follows the password in force; after a power cut, checks what the password file kept.
    std::optional<std::string> notePassword(const Step& step, const std::optional<std::string>& fileBefore,
                                            bool changed, bool rightEntry, bool cut) {
        const std::optional<std::string> bytes = readRaw(paths_[kPasswordFile]);
        PasswordHistory::State state;
        if (bytes) {
            const auto known = passwordFiles_.find(*bytes);
            const bool legacyBefore = fileBefore && legacyFiles_.contains(*fileBefore);
            if (known != passwordFiles_.end()) {
                state = known->second;
            } else if (step.action == Action::Login && (!fileBefore || changed || (legacyBefore && rightEntry))) {
                // The login stored the entry as the password: the first, a
                // changed one, or the one the legacy file accepted, as a hash
                // line (also when the window stays locked for another reason).
                passwordFiles_[*bytes] = entry_;
                state = entry_;
            } else {
                return "the password file holds what no login stored";
            }
        }
        if (cut) {
            if (!passwords_.mayBeLeftByCut(state))
                return state ? "after a power cut the password file opens with a password older than the one before"
                             : "after a power cut the password file is gone, though a password was set";
        }
        passwords_.enter(state);
        return std::nullopt;
    }

    // The list file holds exactly what some completed save wrote, after a
    // power cut the latest, and, while the open list is not modified, exactly
    // the open list.
    std::optional<std::string> checkListFile(const std::vector<std::u16string>& lines, bool cut) {
        const std::optional<std::string> bytes = readRaw(paths_[kListFile]);
        if (bytes && !recorder_.wasSaved(*bytes)) return "the list file holds what no completed save wrote";
        if (cut && bytes != recorder_.latest())
            return "after a power cut the list file is not the latest completed save";
        const bool unlocked = program_.running() && !form().locked();
        if (!unlocked || form().state().listModified) return std::nullopt;
        const std::optional<std::vector<std::u16string>> saved =
            bytes ? decodedLines(*bytes) : std::optional<std::vector<std::u16string>>(std::vector<std::u16string>{});
        if (!saved) return "the list file does not decode as a list file";
        if (*saved != lines) return "the list is not modified, yet the list file holds other lines";
        return std::nullopt;
    }

    // The paths the recovery record's lines name; none when it is missing or does not decode.
    std::set<std::u16string> recordedPaths() const {
        // The record is the list file's form without the width.
        if (const std::optional<std::string> bytes = readRaw(paths_[kRecoveryFile]))
            if (const auto recordLines = decodedLines(std::string(4, '\0') + *bytes)) return pathsOf(*recordLines);
        return {};
    }

    std::optional<std::string> checkHiddenTargetsListed(const Named& named, const Words& words) {
        for (int target : owned_) {
            const std::u16string& path = paths_[target];
            if (!isHiddenWord(words[target]) || named.live.contains(path) || named.listFile.contains(path)) continue;
            if (!named.record.contains(path))
                return "target " + std::to_string(target) +
                       " is hidden and named by no line of the live list, the list file or the recovery record";
            ++tally_.hiddenOnRecordOnly;
        }
        return std::nullopt;
    }

    Tally& tally_;
    support::TempFolder root_;
    std::u16string paths_[kPlaces];
    const bool treeMade_ = [this] {
        for (int place = 0; place < kPlaces; ++place) paths_[place] = placePath(root_, place);
        makeTree(root_, paths_);
        return true;
    }();
    ModelDisk disk_{root_.u16()};
    sys::FileSystem& files_ = disk_.files();
    support::FaultInjectingFileSystem faults_{files_};
    SaveRecorder recorder_{faults_, placePath(root_, kListFile)};
    support::TrivialCrypto crypto_;
    support::HeadlessProgram program_{recorder_, crypto_};

    std::set<int> owned_;                                  // hidden by the program, their lines not deleted by the user
    std::set<std::u16string> broughtBack_;                 // lines undo brought back that no list file named yet
    PasswordHistory passwords_;                            // the password in force, and those before it
    std::map<std::string, std::u16string> passwordFiles_;  // each password file a login stored, and its password
    std::u16string entry_;                                 // the entry of the latest login
    std::set<std::string> legacyFiles_;                    // the legacy password files an older version wrote
    std::set<std::pair<int, int>> armed_;                  // the faults armed: operation, place
    // The targets the step's add, file dialog or drop handed the program, when the command ran.
    struct Offer {
        std::vector<int> targets;
        bool separator = false;  // a folder's path ending in a separator
    };
    std::optional<Offer> offered_;
};

}  // namespace

std::optional<Failure> play(const std::vector<Step>& steps) {
    Tally ignored;
    return play(steps, ignored);
}

std::optional<Failure> play(const std::vector<Step>& steps, Tally& tally) {
    World world(tally);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (std::optional<std::string> broken = world.step(steps[i])) return Failure{i, *broken};
    }
    return std::nullopt;
}

}  // namespace model
