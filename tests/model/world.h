#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "disk_view.h"
#include "model_disk.h"
#include "password_history.h"
#include "run.h"
#include "save_recorder.h"
#include "steps.h"
#include "support/fault_injecting_file_system.h"
#include "support/headless_program.h"
#include "support/temp_folder.h"
#include "support/trivial_crypto.h"
#include "sys/attributes.h"
#include "ui/controls.h"

// The disk, the program, and what the checks remember between steps: one
// run's world. What a step does is in world.cpp, what the program must have
// done after it in world_checks.cpp.
namespace model {

class World {
public:
    explicit World(Tally& tally) : tally_(tally) {}

    // Plays the step and checks every promise; what was broken, if anything.
    std::optional<std::string> step(const Step& step);

private:
    using Words = std::vector<std::optional<sys::AttributeWord>>;

    // world.cpp: the steps.
    std::optional<std::string> playAndCheck(const Step& step);
    app::MainWindow& form() { return program_.form(); }
    void ensureRunning();
    bool click(ui::MenuItem& item);
    app::MainWindow& running();
    bool perform(const Step& step);
    void logIn(int entry);
    void addFolder(int target, bool separator);
    void addFiles(int chosen);
    void drop(int target, bool separator);
    void makeReadOnly(int target);
    void setLegacyPassword(int entry);
    void setFault(const Step& step);
    void changeTarget(const Step& step);
    void swapVolume(int volume);
    void forget(const std::u16string& path);
    void trackBroughtBack(const Step& step, const std::vector<std::u16string>& linesBefore,
                          const std::vector<std::u16string>& linesAfter);
    void tallyLogin(const std::vector<std::u16string>& lines);

    // world_checks.cpp: what the disk and the window say, and the promises.
    Words targetWords() const;
    static std::set<int> hiddenIn(const Words& words);
    int targetNamed(const std::u16string& path) const;
    bool faultAt(int place) const;
    bool faultInDataFolder() const;
    bool presentAsItsKind(int target) const;
    Paths listFilePaths() const;
    Paths recordedPaths() const;
    std::optional<std::string> notePassword(const Step& step, const std::optional<std::string>& fileBefore,
                                            bool changed, bool rightEntry, bool cut);
    std::optional<std::string> checkRetaggedLines(const Step& step, const std::vector<std::u16string>& linesBefore,
                                                  const std::vector<std::u16string>& linesAfter) const;
    std::optional<std::string> checkHideOrShowWords(const Step& step, const Words& before, const Words& after,
                                                    const std::vector<std::u16string>& lines);
    std::optional<std::string> checkOffered(const std::vector<std::u16string>& messages,
                                            const std::vector<std::u16string>& linesBefore,
                                            const std::vector<std::u16string>& linesAfter);
    std::optional<std::string> checkNothingUnstorableListed(const Named& named) const;
    std::optional<std::string> checkLoginPass(const std::vector<std::u16string>& lines, const Words& words,
                                              const Paths& listFileBefore);
    std::optional<std::string> checkLegacyRewritten(const std::optional<std::string>& before);
    std::optional<std::string> checkListFile(const std::vector<std::u16string>& lines, bool cut);
    std::optional<std::string> checkHiddenTargetsListed(const Named& named, const Words& words);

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
    std::optional<std::vector<int>> offered_;
};

}  // namespace model
