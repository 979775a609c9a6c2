/*
 * Plays scenario files one after another and turns each result into a line of output and a count.
 * For each file the text is read, parsed and checked before a temporary root is made, so a faulty
 * or skipped scenario creates no folder. A new Player then runs the steps inside that root, and
 * its errors come back as exceptions that become a FAIL line. One failed file does not stop the
 * ones after it.
 */
#include "scenario/runner.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>

#include "support/host.h"
#include "scenario/script.h"
#include "support/temp_folder.h"

namespace scenario {
namespace {

// Puts the process's current directory back when a scenario has moved it.
class CurrentDirectoryGuard {
public:
    // Must be created before anything changes the directory, since it saves whatever is current
    // now.
    CurrentDirectoryGuard() : saved_(support::currentFolder()) {}
    ~CurrentDirectoryGuard() {
        // An exception leaving a destructor would end the process, so the error is only printed.
        try {
            support::enterFolder(saved_);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "deduvuvu-scenario: cannot return to the starting folder: %s\n", e.what());
        }
    }
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    std::string saved_;
};

std::string readScenario(const std::string& file) {
    // Binary mode keeps CR LF as it is on every host; parseScript strips both kinds of line break.
    std::ifstream in(support::diskPath(file), std::ios::binary);
    if (!in) throw ScenarioError{0, "cannot read the scenario file"};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Outcome playFile(const std::string& file, Platform platform, const RunOptions& options, std::ostream& out) {
    if (options.verbose) out << "play " << file << "\n" << std::flush;
    try {
        const Script script = parseScript(readScenario(file));
        // Comes before unmetRequirement, which counts on each "requires" having its argument.
        Player::check(script);
        if (const auto requirement = Player::unmetRequirement(script)) {
            out << "skip " << file << ": requires " << *requirement << "\n" << std::flush;
            return Outcome::Skipped;
        }
        // The root goes after the current directory has left it: Windows
        // does not remove a folder that is a process's current directory.
        support::TempFolder root(options.temporaryBase);
        // Locals are destroyed in reverse order: the player first, then this guard, then the root.
        CurrentDirectoryGuard keepDirectory;
        support::enterFolder(root.utf8());
        Player player(platform, root.utf8(), options.verbose ? &out : nullptr, options.timings ? &out : nullptr);
        player.play(script);
    } catch (const ScenarioError& e) {
        out << "FAIL " << file << ":" << e.line << ": " << e.message << "\n" << std::flush;
        return Outcome::Failed;
    } catch (const std::exception& e) {
        out << "FAIL " << file << ":0: " << e.what() << "\n" << std::flush;
        return Outcome::Failed;
    }
    out << "ok " << file << "\n" << std::flush;
    return Outcome::Passed;
}

int playFiles(const std::vector<std::string>& files, Platform platform, const RunOptions& options, std::ostream& out) {
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    for (const std::string& file : files) {
        switch (playFile(file, platform, options, out)) {
            case Outcome::Passed: ++passed; break;
            case Outcome::Failed: ++failed; break;
            case Outcome::Skipped: ++skipped; break;
        }
    }
    if (skipped) out << skipped << " skipped\n";
    out << passed << " passed, " << failed << " failed\n" << std::flush;
    // Skipped files do not count as failures, so a run where all are skipped returns 0.
    return failed == 0 ? 0 : 1;
}

}  // namespace scenario
