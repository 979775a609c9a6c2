#pragma once
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "scenario/expansion.h"
#include "support/fault_injecting_file_system.h"
#include "support/headless_program.h"
#include "support/temp_folder.h"
#include "scenario/script.h"
#include "sys/crypto.h"
#include "sys/file_system.h"
#include "ui/headless/headless_desktop.h"
#include "ui/headless/headless_window.h"

namespace scenario {

// The real system under the program: the disk it works on and its crypto.
struct Platform {
    sys::FileSystem& files;
    sys::Crypto& crypto;
};

// Plays the steps of one scenario against the program in a root folder that
// already exists. A failing step throws ScenarioError with its line.
class Player {
public:
    // root: an existing folder, without a trailing separator. With a log,
    // each step and each event the program records are printed as they come;
    // with timings, each step's line, command and wall time in milliseconds.
    Player(Platform platform, std::string root, std::ostream* log = nullptr, std::ostream* timings = nullptr);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const Variables& variables() const { return variables_; }

    // Refuses (ScenarioError) unknown commands and wrong argument counts
    // before anything runs.
    static void check(const Script& script);
    // Every command the player knows, as a scenario names it ("expect lines").
    static std::vector<std::string> commandNames();
    // The first "requires" of the script that this host does not meet.
    static std::optional<std::string> unmetRequirement(const Script& script);
    // Every step, then the implicit "expect quiet" at the line after the last.
    void play(const Script& script);
    void run(const Step& step);

private:
    using Handler = void (Player::*)(const Step&);
    struct Command {
        const char* name;
        int words;  // words that name the command: 1, or 2 for "expect X" and "answer X"
        int minArgs;
        int maxArgs;  // -1: no limit
        Handler handler;
    };
    static const std::vector<Command>& commands();
    static const Command& commandFor(const Step& step);

    // Helpers shared by the steps.
    std::string text(const std::string& argument) const { return expand(argument, variables_); }
    std::u16string wide(const std::string& argument) const;  // expanded, as UTF-16
    // A path argument: expanded, with the host's separators.
    std::string pathText(const std::string& argument) const;
    std::u16string widePath(const std::string& argument) const;
    std::int64_t number(const std::string& argument) const;
    app::MainWindow& form() const;  // the open main window; fails the step otherwise
    ui::headless::HeadlessWindow& window() const;
    ui::Panel& buttonPanel(const std::string& name) const;  // Panel3..Panel9, or the step fails
    std::vector<std::string> expandedBlock(
        const Step& step) const;  // "| TEXT" lines: paths, with the host's separators
    ui::headless::HeadlessDesktop::Event takeEvent(ui::headless::HeadlessDesktop::EventKind kind,
                                                   const std::string& wanted);

    // Disk set-up.
    void mkdirStep(const Step& step);
    void mkfileStep(const Step& step);
    void setattrStep(const Step& step);
    void rmStep(const Step& step);
    void writefileStep(const Step& step);
    void writelistStep(const Step& step);
    void mkfifoStep(const Step& step);
    void armFaultStep(const Step& step);
    void healFaultStep(const Step& step);
    void unmountStep(const Step& step);
    void mountStep(const Step& step);

    // The program.
    void requiresStep(const Step& step);
    void cdStep(const Step& step);
    void startStep(const Step& step);
    void waitStep(const Step& step);
    void closeStep(const Step& step);
    void restartStep(const Step& step);
    void killStep(const Step& step);
    void endsessionStep(const Step& step);

    // Input.
    void typeStep(const Step& step);
    void settextStep(const Step& step);
    void keyStep(const Step& step);
    void clickStep(const Step& step);
    void postclickStep(const Step& step);
    void typeaheadStep(const Step& step);
    // A click that reaches the program whether or not the user could make it.
    void deliverClick(const std::string& name);
    void doubleclickStep(const Step& step);
    void pressStep(const Step& step);
    void releaseStep(const Step& step);
    void selectStep(const Step& step);
    void dropStep(const Step& step);
    void answerFolderStep(const Step& step);
    void answerQuestionStep(const Step& step);
    void answerFilesStep(const Step& step);

    // Expectations.
    void expectState(const Step& step);
    void expectLines(const Step& step);
    void expectSelected(const Step& step);
    void expectExtent(const Step& step);
    void expectMaxwidth(const Step& step);
    void expectModified(const Step& step);
    void expectEdit(const Step& step);
    void expectMenu(const Step& step);
    void expectPanel(const Step& step);
    void expectFocus(const Step& step);
    void expectClickable(const Step& step);
    void expectBevel(const Step& step);
    void expectCursor(const Step& step);
    void expectCursorWas(const Step& step);
    void expectMessage(const Step& step);
    void expectQuestion(const Step& step);
    void expectError(const Step& step);
    void expectOpened(const Step& step);
    void expectHelp(const Step& step);
    void expectQuiet(const Step& step);
    void expectAttr(const Step& step);
    void expectExists(const Step& step);
    void expectMissing(const Step& step);
    void expectFilesize(const Step& step);
    void expectFilehex(const Step& step);
    void expectFilestarts(const Step& step);
    void expectListfile(const Step& step);
    void expectRunning(const Step& step);

    void startProgram();
    void closeProgram();
    bool programRunning() const;
    void printEvent(const ui::headless::HeadlessDesktop::Event& event);

    Platform platform_;
    Variables variables_;
    std::ostream* log_;
    std::ostream* timings_;
    std::string startFolder_;  // where "start" runs the program: "cd", or $ROOT

    support::FaultInjectingFileSystem files_;
    support::HeadlessProgram program_;
    // What each unmounted folder held, kept aside until "mount".
    std::unique_ptr<support::TempFolder> awayStore_;
    std::map<std::string, std::filesystem::path> awayVolumes_;
    std::size_t awayMoves_ = 0;
};

}  // namespace scenario
