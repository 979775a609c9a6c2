#include "run.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_set>

#include "app/data_paths.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "storage/list_text.h"
#include "storage/recovery_record.h"
#include "support/fault_injecting_file_system.h"
#include "support/file_system_at.h"
#include "support/forwarding_file_system.h"
#include "support/headless_program.h"
#include "support/temp_folder.h"
#include "support/trivial_crypto.h"
#include "targets/target_attributes.h"
#include "ui/headless/headless_window.h"

namespace model {
namespace {

namespace fs = std::filesystem;

// Passes every call on, and keeps the bytes of every replacement of the list
// file that went through: the only contents the list file may ever hold.
class SaveRecorder : public support::ForwardingFileSystem {
public:
    SaveRecorder(sys::FileSystem& inner, std::u16string listPath)
        : ForwardingFileSystem(inner), listPath_(std::move(listPath)) {}

    void replaceFile(const std::u16string& path, const std::string& bytes) override {
        ForwardingFileSystem::replaceFile(path, bytes);
        if (path == listPath_) saved_.insert(bytes);
    }

    bool wasSaved(const std::string& bytes) const { return saved_.contains(bytes); }

private:
    std::u16string listPath_;
    std::set<std::string> saved_;
};

std::u16string placePath(const support::TempFolder& root, int place) {
    if (place < kFolders) return root.u16(u"tree/d" + std::u16string(1, static_cast<char16_t>(u'0' + place)));
    if (place < kTargets)
        return root.u16(u"tree/f" + std::u16string(1, static_cast<char16_t>(u'0' + place - kFolders)) + u".txt");
    switch (place) {
        case kListFile: return app::dataFilePath(root.u16(), app::kListFileName);
        case kPasswordFile: return app::dataFilePath(root.u16(), app::kPasswordFileName);
        case kRecoveryFile: return app::dataFilePath(root.u16(), app::kRecoveryFileName);
        default: return app::dataFolderPath(root.u16());
    }
}

const std::u16string kEntries[] = {u"alpha", u"beta", u"gamma"};

// The disk, the program, and what the checks remember between steps.
class World {
public:
    World() {
        for (int place = 0; place < kPlaces; ++place) paths_[place] = placePath(root_, place);
        for (int i = 0; i < kFolders; ++i) fs::create_directories(support::fsPath(paths_[i]));
        for (int i = kFolders; i < kTargets; ++i) std::ofstream(support::fsPath(paths_[i]), std::ios::binary) << "x";
    }

    explicit World(Tally& tally) : World() { tally_ = &tally; }

    std::optional<std::string> step(const Step& step) {
        const std::set<int> hiddenBefore = hiddenTargets();
        const bool wasLocked = !program_.running() || program_.form().locked();
        const bool passwordFileBefore = fs::exists(support::fsPath(paths_[kPasswordFile]));
        try {
            perform(step);
        } catch (const std::exception& e) {
            return std::string("an exception left the program: ") + e.what();
        }
        if (program_.created()) program_.desktop().events().clear();

        const bool unlocked = program_.running() && !program_.form().locked();
        if (unlocked) ++tally_->stepsUnlocked;
        if (step.action == Action::Login && wasLocked && !unlocked) ++tally_->refusedLogins;
        if (wasLocked && unlocked) {
            if (step.action != Action::Login) return "the window unlocked without a login";
            if (passwordFileBefore && (!password_ || entry_ != *password_))
                return "the window unlocked with a wrong password";
        }
        // A login that stored a password keeps it, whatever came after in it.
        if (step.action == Action::Login && !passwordFileBefore && fs::exists(support::fsPath(paths_[kPasswordFile])))
            password_ = entry_;
        for (int target : hiddenTargets()) {
            // A volume that comes back brings its hidden items with it: none is a new hide.
            if (hiddenBefore.contains(target) || step.action == Action::SwapVolume) continue;
            owned_.insert(target);
            ++tally_->targetsHidden;
        }
        if (auto broken = checkListFile()) return broken;
        return checkHiddenTargetsListed();
    }

private:
    app::MainWindow& form() { return program_.form(); }

    void ensureRunning() {
        if (program_.created()) return;
        program_.start();
        program_.window().wait(3000);
    }

    // Runs a menu item as a click would, only when the user could reach it.
    bool click(ui::MenuItem& item) { return program_.window().click(item); }

    void perform(const Step& step) {
        using support::FaultOperation;
        if (step.action == Action::Fail || step.action == Action::Heal) {
            FaultOperation operation{};
            support::parseFaultOperation(operationName(step.param), operation);
            if (step.action == Action::Fail)
                faults_.fail(operation, paths_[step.place]);
            else
                faults_.heal(operation, paths_[step.place]);
            return;
        }
        if (step.action == Action::SwapVolume) {
            swapVolume();
            return;
        }
        if (step.action == Action::HealAll) {
            for (int operation = 0; operation < kOperations; ++operation)
                for (int place = 0; place < kPlaces; ++place) perform(Step{Action::Heal, operation, place});
            return;
        }
        ensureRunning();
        app::MainWindow& f = form();
        switch (step.action) {
            case Action::Login:
                if (!f.locked()) return;
                entry_ = step.param == 0 ? password_.value_or(kEntries[0]) : kEntries[step.param];
                f.passwordField.userEdited(entry_);
                program_.window().click(f.loginButton);
                return;
            case Action::AddFolder:
                if (!f.addFolderItem.reachable()) return;
                program_.desktop().queueFolderAnswer(paths_[step.param]);
                click(f.addFolderItem);
                return;
            case Action::AddFiles: {
                if (!f.addFilesItem.reachable()) return;
                std::vector<std::u16string> chosen;
                for (int i = 0; i < kFiles; ++i)
                    if (step.param & (1 << i)) chosen.push_back(paths_[kFolders + i]);
                program_.desktop().queueFilesAnswer(chosen);
                click(f.addFilesItem);
                return;
            }
            case Action::Drop: program_.window().drop({paths_[step.param]}); return;
            case Action::Select:
                if (f.locked() || f.entryList.count() == 0) return;
                f.entryList.userSelected(step.param < f.entryList.count() ? step.param : -1);
                return;
            case Action::Hide: click(f.hideItem); return;
            case Action::Show: click(f.showItem); return;
            case Action::DeleteLine:
                // The user lets go of this line's target: it may stay hidden, unlisted, by design.
                if (f.deleteItem.reachable() && f.entryList.selectedIndex() >= 0)
                    forget(f.entryList.line(f.entryList.selectedIndex()));
                click(f.deleteItem);
                return;
            case Action::DeleteAll:
                if (f.deleteAllItem.reachable())
                    for (const std::u16string& line : f.entryList.lines()) forget(line);
                click(f.deleteAllItem);
                return;
            case Action::Undo: click(f.undoItem); return;
            case Action::Save: click(f.saveItem); return;
            case Action::ChangePassword: click(f.changePasswordItem); return;
            case Action::CloseAndStart:
                program_.close();
                ensureRunning();
                return;
            case Action::Kill:
                program_.kill();
                ensureRunning();
                return;
            case Action::EndSession:
                program_.endSession();
                ensureRunning();
                return;
            default: return;
        }
    }

    // The whole tree moves away from its place and back, as a volume that is
    // pulled out and plugged in again: names, words and desktop lists as they were.
    void swapVolume() {
        const fs::path here = root_.path() / "tree";
        const fs::path away = root_.path() / "away";
        if (fs::exists(here))
            fs::rename(here, away);
        else
            fs::rename(away, here);
    }

    void forget(const std::u16string& line) {
        const std::u16string path = list::entryPath(line);
        for (int target = 0; target < kTargets; ++target)
            if (paths_[target] == path) owned_.erase(target);
    }

    std::set<int> hiddenTargets() {
        std::set<int> hidden;
        for (int target = 0; target < kTargets; ++target)
            if (targets::isTargetHidden(disk_, paths_[target])) hidden.insert(target);
        return hidden;
    }

    std::optional<std::string> readWhole(int place) {
        if (!fs::exists(support::fsPath(paths_[place]))) return std::nullopt;
        return disk_.readFile(paths_[place], storage::kMaxListFileBytes);
    }

    std::optional<std::string> checkListFile() {
        const std::optional<std::string> bytes = readWhole(kListFile);
        if (bytes && !recorder_.wasSaved(*bytes)) return "the list file holds what no completed save wrote";
        return std::nullopt;
    }

    std::optional<std::string> checkHiddenTargetsListed() {
        std::unordered_set<std::u16string> listed;
        if (program_.created())
            for (const std::u16string& line : form().entryList.lines()) listed.insert(list::entryPath(line));
        if (const std::optional<std::string> bytes = readWhole(kListFile)) {
            if (const std::optional<storage::ListFileContent> file = storage::decodeListFile(*bytes))
                for (const std::u16string& line : storage::splitListText(storage::decodeListText(file->text)))
                    listed.insert(list::entryPath(line));
        }
        std::unordered_set<std::u16string> recorded;
        if (const std::optional<std::string> bytes = readWhole(kRecoveryFile))
            for (const std::u16string& line : storage::decodeRecoveryRecord(*bytes))
                recorded.insert(list::entryPath(line));
        for (int target : owned_) {
            if (!targets::isTargetHidden(disk_, paths_[target]) || listed.contains(paths_[target])) continue;
            if (!recorded.contains(paths_[target]))
                return "target " + std::to_string(target) +
                       " is hidden and named by no line of the live list, the list file or the recovery record";
            ++tally_->hiddenOnRecordOnly;
        }
        return std::nullopt;
    }

    support::TempFolder root_;
    std::u16string paths_[kPlaces];
    support::FileSystemAt disk_{root_.u16()};
    support::FaultInjectingFileSystem faults_{disk_};
    SaveRecorder recorder_{faults_, placePath(root_, kListFile)};
    support::TrivialCrypto crypto_;
    support::HeadlessProgram program_{recorder_, crypto_};

    std::set<int> owned_;                     // hidden by the program, their lines not deleted by the user
    std::optional<std::u16string> password_;  // the password in force, once one was stored
    std::u16string entry_;                    // the entry of the latest login
    Tally ownTally_;
    Tally* tally_ = &ownTally_;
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
