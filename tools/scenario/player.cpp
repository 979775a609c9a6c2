// The player: the command table, the program's lifecycle and shared helpers.
#include "scenario/player.h"

#include <chrono>
#include <exception>

#include "app/data_paths.h"
#include "app/settings.h"
#include "support/host.h"
#include "scenario/step_failure.h"
#include "sys/unicode.h"

namespace scenario {

using ui::headless::HeadlessDesktop;

// Plays a parsed script against a headless instance of the program. play() has check() go over the
// whole script, then hands each step to run(), which finds the handler in the command table, calls
// it and puts the step's line on a failure. Handlers return nothing: a plain return is success, an
// exception is failure. They share the expansion variables, the start folder, the fault-injecting
// file system under the program, and the program itself, which a step must have started before
// form() or window() can hand out its window.
Player::Player(Platform platform, std::string root, std::ostream* log, std::ostream* timings)
    : platform_(platform),
      log_(log),
      timings_(timings),
      startFolder_(root),
      files_(platform.files),
      program_(files_, platform.crypto, app::buildSettings()) {
    const std::u16string root16 = sys::utf8ToUtf16(root);
    variables_.root = root;
    variables_.exe = sys::utf16ToUtf8(platform_.files.executablePath());
    variables_.data = sys::utf16ToUtf8(app::dataFolderPath(root16));
    variables_.list = sys::utf16ToUtf8(app::dataFilePath(root16, app::kListFileName));
    variables_.pass = sys::utf16ToUtf8(app::dataFilePath(root16, app::kPasswordFileName));
    // The listener holds a bare this, so the player has to stay at its address, which the deleted
    // copy operations ensure. Without a log none is installed, and printEvent() can therefore
    // write to log_ unchecked.
    if (log_) program_.desktop().setEventListener([this](const HeadlessDesktop::Event& event) { printEvent(event); });
}

Player::~Player() = default;

// minArgs and maxArgs count what follows the command's own words. A handler whose row asks for at
// least 1 may thus read args[1] after one word, or args[2] after two, without a size check;
// lowering a minimum takes that guarantee away.
const std::vector<Player::Command>& Player::commands() {
    static const std::vector<Command> table = {
        {"mkdir", 1, 1, 1, &Player::mkdirStep},
        {"mkfile", 1, 1, 1, &Player::mkfileStep},
        {"setattr", 1, 2, 2, &Player::setattrStep},
        {"rm", 1, 1, 1, &Player::rmStep},
        {"writefile", 1, 2, -1, &Player::writefileStep},
        {"writelist", 1, 2, 2, &Player::writelistStep},
        {"mkfifo", 1, 1, 1, &Player::mkfifoStep},
        {"fail", 1, 2, 2, &Player::armFaultStep},
        {"heal", 1, 2, 2, &Player::healFaultStep},
        {"unmount", 1, 1, 1, &Player::unmountStep},
        {"mount", 1, 1, 1, &Player::mountStep},
        {"requires", 1, 1, 1, &Player::requiresStep},
        {"cd", 1, 1, 1, &Player::cdStep},
        {"start", 1, 0, 0, &Player::startStep},
        {"wait", 1, 1, 1, &Player::waitStep},
        {"close", 1, 0, 0, &Player::closeStep},
        {"restart", 1, 0, 0, &Player::restartStep},
        {"kill", 1, 0, 0, &Player::killStep},
        {"endsession", 1, 0, 0, &Player::endsessionStep},
        {"type", 1, 1, 1, &Player::typeStep},
        {"settext", 1, 1, 1, &Player::settextStep},
        {"key", 1, 1, 1, &Player::keyStep},
        {"click", 1, 1, 1, &Player::clickStep},
        {"postclick", 1, 1, 1, &Player::postclickStep},
        {"typeahead", 1, 2, 2, &Player::typeaheadStep},
        {"doubleclick", 1, 1, 1, &Player::doubleclickStep},
        {"press", 1, 1, 2, &Player::pressStep},
        {"release", 1, 1, 2, &Player::releaseStep},
        {"select", 1, 1, 1, &Player::selectStep},
        {"drop", 1, 1, -1, &Player::dropStep},
        {"answer folder", 2, 1, 1, &Player::answerFolderStep},
        {"answer files", 2, 1, -1, &Player::answerFilesStep},
        {"answer question", 2, 1, 1, &Player::answerQuestionStep},
        {"expect state", 2, 1, 1, &Player::expectState},
        {"expect lines", 2, 0, 0, &Player::expectLines},
        {"expect selected", 2, 1, 1, &Player::expectSelected},
        {"expect extent", 2, 1, 1, &Player::expectExtent},
        {"expect maxwidth", 2, 1, 1, &Player::expectMaxwidth},
        {"expect modified", 2, 1, 1, &Player::expectModified},
        {"expect edit", 2, 2, 2, &Player::expectEdit},
        {"expect menu", 2, 2, 2, &Player::expectMenu},
        {"expect panel", 2, 2, 2, &Player::expectPanel},
        {"expect focus", 2, 1, 1, &Player::expectFocus},
        {"expect clickable", 2, 2, 2, &Player::expectClickable},
        {"expect bevel", 2, 2, 2, &Player::expectBevel},
        {"expect cursor", 2, 1, 1, &Player::expectCursor},
        {"expect cursor-was", 2, 1, 1, &Player::expectCursorWas},
        {"expect message", 2, 1, 1, &Player::expectMessage},
        {"expect question", 2, 0, 1, &Player::expectQuestion},
        {"expect error", 2, 0, 1, &Player::expectError},
        {"expect opened", 2, 1, 1, &Player::expectOpened},
        {"expect help", 2, 0, 0, &Player::expectHelp},
        {"expect quiet", 2, 0, 0, &Player::expectQuiet},
        {"expect attr", 2, 2, 2, &Player::expectAttr},
        {"expect exists", 2, 1, 1, &Player::expectExists},
        {"expect missing", 2, 1, 1, &Player::expectMissing},
        {"expect filesize", 2, 2, 2, &Player::expectFilesize},
        {"expect filehex", 2, 2, -1, &Player::expectFilehex},
        {"expect filestarts", 2, 2, 2, &Player::expectFilestarts},
        {"expect listfile", 2, 1, 1, &Player::expectListfile},
        {"expect running", 2, 1, 1, &Player::expectRunning},
    };
    return table;
}

std::vector<std::string> Player::commandNames() {
    std::vector<std::string> names;
    for (const Command& command : commands()) names.emplace_back(command.name);
    return names;
}

// Needs a step with at least one argument, since args[0] is read at once. Names are compared
// whole, so "expect cursor" and "expect cursor-was" cannot shadow each other whatever their order
// in the table. The reference stays good because the table is static.
const Player::Command& Player::commandFor(const Step& step) {
    const std::string first = step.args[0];
    const std::string pair = step.args.size() >= 2 ? first + " " + step.args[1] : first;
    for (const Command& command : commands()) {
        const std::string& wanted = command.words == 2 ? pair : first;
        if (wanted != command.name) continue;
        // For "expect edit text abc" four arguments less two command words leave 2, which fits the
        // row's 2..2. A maxArgs of -1 skips the upper test.
        const int count = static_cast<int>(step.args.size()) - command.words;
        if (count < command.minArgs || (command.maxArgs >= 0 && count > command.maxArgs))
            throw ScenarioError{step.line, std::string("wrong number of arguments for \"") + command.name + "\""};
        return command;
    }
    // The two-word families report both words, so "expect colour" is named in full, while "jump
    // high" is reported as "jump".
    if (first == "expect" || first == "answer") throw ScenarioError{step.line, "unknown command " + quote(pair)};
    throw ScenarioError{step.line, "unknown command " + quote(first)};
}

void Player::check(const Script& script) {
    for (const Step& step : script.steps) {
        // Called only for what it throws. It must come before the next test, which reads args[1]
        // relying on the count just verified.
        commandFor(step);
        if (step.args[0] == "requires" && !support::isKnownRequirement(step.args[1]))
            throw ScenarioError{step.line, "expected linux, windows or exact-attributes, found " + quote(step.args[1])};
    }
}

// Reads args[1] without a count test, so the script has to have passed check() first.
std::optional<std::string> Player::unmetRequirement(const Script& script) {
    for (const Step& step : script.steps)
        if (step.args[0] == "requires" && !support::hostMeets(step.args[1])) return step.args[1];
    return std::nullopt;
}

void Player::play(const Script& script) {
    // The whole script is vetted first, so that a misspelt command near the end fails before an
    // earlier step has touched the disk.
    check(script);
    for (const Step& step : script.steps) run(step);
    if (log_) *log_ << "  end: expect quiet\n";
    try {
        expectQuiet(Step{});
    } catch (const ScenarioError& e) {
        throw ScenarioError{script.lineCount + 1, e.message};
    }
}

void Player::run(const Step& step) {
    const Command& command = commandFor(step);
    // Printed and flushed before the handler runs, so that the events it causes appear beneath
    // their step and the log shows which step was under way if the process dies.
    if (log_) {
        if (!step.comments.empty()) *log_ << "\n";
        for (const std::string& comment : step.comments) *log_ << "  " << comment << "\n";
        *log_ << "  " << step.line << ": " << step.source << "\n" << std::flush;
    }
    const auto started = std::chrono::steady_clock::now();
    try {
        (this->*command.handler)(step);
        // Input typed ahead arrived while this step was handled: a message
        // loop plays it now, unless a busy period threw it away.
        if (step.args[0] != "typeahead" && program_.created()) program_.window().playTypedAhead();
    } catch (const ScenarioError& e) {
        throw ScenarioError{step.line, e.message};
    } catch (const std::exception& e) {
        // ScenarioError does not derive from std::exception, hence this second handler. It makes a
        // library error, such as one std::filesystem throws, fail the step like a wrong
        // expectation.
        throw ScenarioError{step.line, e.what()};
    }
    // Reached only when the step succeeded, so a failing step gets no time.
    if (timings_) {
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        *timings_ << "  time " << step.line << " " << step.args[0] << ": " << took.count() << " ms\n";
    }
    // The program may have closed its own window (the Exit command).
    program_.releaseIfClosed();
}

std::u16string Player::wide(const std::string& argument) const { return sys::utf8ToUtf16(text(argument)); }

// Expansion comes first, so that separators inside a variable's value are converted too.
std::string Player::pathText(const std::string& argument) const { return support::nativeSeparators(text(argument)); }

std::u16string Player::widePath(const std::string& argument) const { return sys::utf8ToUtf16(pathText(argument)); }

std::int64_t Player::number(const std::string& argument) const { return evaluateNumber(argument, variables_); }

app::MainWindow& Player::form() const {
    if (!program_.created()) failStep("the main window is not open");
    return program_.form();
}

ui::headless::HeadlessWindow& Player::window() const {
    form();
    return program_.window();
}

ui::Panel& Player::buttonPanel(const std::string& name) const {
    if (!isButtonPanelName(name)) failStep("expected a button panel (Panel3..Panel9), found " + quote(name));
    // Neither the lookup nor the cast is tested: the form must have a ui::Panel for every name
    // isButtonPanelName() accepts.
    return *static_cast<ui::Panel*>(form().findControl(name));
}

std::vector<std::string> Player::expandedBlock(const Step& step) const {
    std::vector<std::string> lines;
    lines.reserve(step.block.size());
    for (const std::string& line : step.block) lines.push_back(support::nativeSeparators(text(line)));
    return lines;
}

bool Player::programRunning() const { return program_.running(); }

void Player::startProgram() {
    if (program_.created()) failStep("the main window is already open");
    // The folder has to be entered before start(), so that the program finds it as its current
    // directory. This moves the whole process, and nothing in this class moves it back.
    try {
        support::enterFolder(startFolder_);
    } catch (const std::exception& e) {
        failStep("cannot make " + quote(startFolder_) + " the current directory: " + e.what());
    }
    program_.start();
}

void Player::closeProgram() {
    window();  // fails the step when no window is open
    program_.close();
}

// The runner has already skipped a scenario whose requirement this host
// does not meet.
void Player::requiresStep(const Step&) {}

// Only remembered here: the folder is entered at the next start or restart, not under a program
// that is already open.
void Player::cdStep(const Step& step) { startFolder_ = pathText(step.args[1]); }

void Player::startStep(const Step&) { startProgram(); }

void Player::waitStep(const Step& step) {
    const std::int64_t ms = number(step.args[1]);
    // Tested before window(), so a negative time is reported as such even when no window is open;
    // zero passes.
    if (ms < 0) failStep("cannot wait a negative time");
    window().wait(ms);
}

void Player::closeStep(const Step&) { closeProgram(); }

// "close" accepts a window that stays open, but this step cannot: startProgram() would then fail
// with the less telling "already open".
void Player::restartStep(const Step&) {
    closeProgram();
    if (program_.created()) failStep("expected the window to close, found it still open");
    startProgram();
}

void Player::killStep(const Step&) {
    form();  // fails the step when no program runs
    program_.kill();
}

void Player::endsessionStep(const Step&) {
    window();
    program_.endSession();
    if (program_.created()) failStep("expected the program to end with the session, found its window open");
}

// Each case writes only the label; the quoted text and the line end are shared below.
void Player::printEvent(const HeadlessDesktop::Event& event) {
    switch (event.kind) {
        case HeadlessDesktop::EventKind::Message: *log_ << "      message box: "; break;
        case HeadlessDesktop::EventKind::Error: *log_ << "      error report: "; break;
        case HeadlessDesktop::EventKind::Question: *log_ << "      question: "; break;
        case HeadlessDesktop::EventKind::Opened: *log_ << "      shell opens: "; break;
        case HeadlessDesktop::EventKind::Modal: *log_ << "      modal window " << event.formName << ": "; break;
    }
    *log_ << quote(event.text) << "\n";
}

}  // namespace scenario
