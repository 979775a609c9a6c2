#include <algorithm>
#include <filesystem>

#include "list/entry_line.h"
#include "password_forms.h"
#include "stored_state.h"
#include "world.h"

namespace model {
namespace {

namespace fs = std::filesystem;

// The program's message after an add that refused a path, as the user reads it.
const std::u16string kUnstorablePathMessage = u"Путь содержит символы, которые нельзя сохранить в списке";

}  // namespace

World::Words World::targetWords() const {
    Words words;
    for (int target = 0; target < kTargets; ++target) words.push_back(storedWord(paths_[target]));
    return words;
}

std::set<int> World::hiddenIn(const Words& words) {
    std::set<int> hidden;
    for (int target = 0; target < kTargets; ++target)
        if (isHiddenWord(words[target])) hidden.insert(target);
    return hidden;
}

// The target a path names, trailing separators aside; kTargets for none.
int World::targetNamed(const std::u16string& path) const {
    return static_cast<int>(std::find(paths_, paths_ + kTargets, itemPath(path)) - paths_);
}

bool World::faultAt(int place) const {
    for (const auto& [operation, at] : armed_)
        if (at == place) return true;
    return false;
}

bool World::faultInDataFolder() const {
    return faultAt(kListFile) || faultAt(kPasswordFile) || faultAt(kRecoveryFile) || faultAt(kDataFolder);
}

// Whether the target is there as what it is, as the disk itself says.
bool World::presentAsItsKind(int target) const {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(support::fsPath(paths_[target]), error);
    return kTargetTable[target].kind == ItemKind::Folder ? fs::is_directory(status) : fs::is_regular_file(status);
}

// The paths the list file's lines name; none when it is missing or does not decode.
Paths World::listFilePaths() const {
    if (const std::optional<std::string> bytes = readRaw(paths_[kListFile]))
        if (const auto fileLines = decodedLines(*bytes)) return pathsOf(*fileLines);
    return {};
}

// The paths the recovery record's lines name; none when it is missing or does not decode.
Paths World::recordedPaths() const {
    // The record is the list file's form without the width.
    if (const std::optional<std::string> bytes = readRaw(paths_[kRecoveryFile]))
        if (const auto recordLines = decodedLines(std::string(4, '\0') + *bytes)) return pathsOf(*recordLines);
    return {};
}

// Follows the password in force; after a power cut, checks what the password file kept.
std::optional<std::string> World::notePassword(const Step& step, const std::optional<std::string>& fileBefore,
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

// A hide or a show that retagged a line has just written what the line
// now records: the target's word says so, and so does the desktop's list
// of its folder.
std::optional<std::string> World::checkRetaggedLines(const Step& step, const std::vector<std::u16string>& linesBefore,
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
std::optional<std::string> World::checkHideOrShowWords(const Step& step, const Words& before, const Words& after,
                                                       const std::vector<std::u16string>& lines) {
    if (step.action != Action::Hide && step.action != Action::Show) return std::nullopt;
    const bool hide = step.action == Action::Hide;
    for (int target = 0; target < kTargets; ++target) {
        if (before[target] == after[target]) continue;
        const std::string told =
            std::string(hide ? "a hide" : "a show") + " changed the word of target " + std::to_string(target) + ", ";
        if (!after[target]) return told + "which is gone";
        const sys::AttributeWord rest = *after[target] & ~(sys::kAttributeDirectory | sys::kAttributeArchive);
        if (hide ? !isHiddenWord(after[target]) : rest != 0) return told + "yet not to exactly the word of its state";
        if (!hide && !isHiddenWord(before[target])) return told + "which did not read hidden";
        const int selected = program_.running() ? form().entryList.selectedIndex() : -1;
        if (selected < 0 || selected >= static_cast<int>(lines.size()) ||
            targetNamed(list::entryPath(lines[selected])) != target || list::isRecordedHidden(lines[selected]) != hide)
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
std::optional<std::string> World::checkOffered(const std::vector<std::u16string>& messages,
                                               const std::vector<std::u16string>& linesBefore,
                                               const std::vector<std::u16string>& linesAfter) {
    if (!offered_) return std::nullopt;
    bool unstorable = false;
    bool judged = true;
    std::vector<int> listed;
    for (const int target : *offered_) {
        if (!kTargetTable[target].storable) {
            unstorable = true;
            continue;
        }
        if (faultAt(target)) judged = false;  // its presence may not be told
        if (presentAsItsKind(target)) listed.push_back(target);
    }
    const auto refusals = std::count(messages.begin(), messages.end(), kUnstorablePathMessage);
    if (refusals != (unstorable ? 1 : 0))
        return std::to_string(refusals) + " messages that the path cannot be stored followed an add of " +
               (unstorable ? "a path" : "no path") + " the list cannot hold";
    if (unstorable) ++tally_.unstorableRefused;
    if (!judged) return std::nullopt;
    const std::size_t added = linesAfter.size() - std::min(linesAfter.size(), linesBefore.size());
    // The lines before stay as they were, and one follows for each item that is there.
    if (added != listed.size() || !std::equal(linesBefore.begin(), linesBefore.end(), linesAfter.begin()))
        return "an add of " + std::to_string(listed.size()) + " item(s) that are there added " + std::to_string(added) +
               " line(s), or changed the lines before";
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
std::optional<std::string> World::checkNothingUnstorableListed(const Named& named) const {
    for (int target = 0; target < kTargets; ++target)
        if (!kTargetTable[target].storable && named.anywhere(paths_[target]))
            return "a line names target " + std::to_string(target) + ", whose path the list cannot hold";
    return std::nullopt;
}

// The login's pass brought every listed target that is there to the
// state its last line records (the lines that name one item are played
// in order), a read-only one included; a line of the list file whose
// volume is away stays.
std::optional<std::string> World::checkLoginPass(const std::vector<std::u16string>& lines, const Words& words,
                                                 const Paths& listFileBefore) {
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
std::optional<std::string> World::checkLegacyRewritten(const std::optional<std::string>& before) {
    if (!before || !legacyFiles_.contains(*before)) return std::nullopt;
    if (faultAt(kPasswordFile) || faultAt(kDataFolder)) return std::nullopt;
    const std::optional<std::string> after = readRaw(paths_[kPasswordFile]);
    if (!after || !isHashLine(*after)) return "a login the legacy password file let in did not rewrite it as a hash";
    ++tally_.legacyRewritten;
    return std::nullopt;
}

// The list file holds exactly what some completed save wrote, after a
// power cut the latest, and, while the open list is not modified, exactly
// the open list.
std::optional<std::string> World::checkListFile(const std::vector<std::u16string>& lines, bool cut) {
    const std::optional<std::string> bytes = readRaw(paths_[kListFile]);
    if (bytes && !recorder_.wasSaved(*bytes)) return "the list file holds what no completed save wrote";
    if (cut && bytes != recorder_.latest()) return "after a power cut the list file is not the latest completed save";
    const bool unlocked = program_.running() && !form().locked();
    if (!unlocked || form().state().listModified) return std::nullopt;
    const std::optional<std::vector<std::u16string>> saved =
        bytes ? decodedLines(*bytes) : std::optional<std::vector<std::u16string>>(std::vector<std::u16string>{});
    if (!saved) return "the list file does not decode as a list file";
    if (*saved != lines) return "the list is not modified, yet the list file holds other lines";
    return std::nullopt;
}

// Every target the program hid that still reads hidden, whose line the user
// did not delete, is named by the live list, the list file or the record.
std::optional<std::string> World::checkHiddenTargetsListed(const Named& named, const Words& words) {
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

}  // namespace model
