#include "scenario/runner.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>

#include "scenario/script.h"
#include "scenario/temporary_root.h"

namespace scenario {
namespace {

// Puts the process's current directory back when a scenario has moved it.
class CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard() {
        char* here = ::getcwd(nullptr, 0);
        if (here) saved_ = here;
        ::free(here);
    }
    ~CurrentDirectoryGuard() {
        if (!saved_.empty() && ::chdir(saved_.c_str()) != 0) std::perror("deduvuvu-scenario: cannot return to the starting folder");
    }
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    std::string saved_;
};

std::string readScenario(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScenarioError{0, "cannot read the scenario file"};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool playFile(const std::string& file, Platform platform, const RunOptions& options, std::ostream& out) {
    if (options.verbose) out << "play " << file << "\n" << std::flush;
    try {
        const Script script = parseScript(readScenario(file));
        Player::check(script);
        CurrentDirectoryGuard keepDirectory;
        TemporaryRoot root;
        if (::chdir(root.path().c_str()) != 0) throw ScenarioError{0, "cannot enter the temporary root " + root.path()};
        Player player(platform, root.path(), options.verbose ? &out : nullptr);
        player.play(script);
    } catch (const ScenarioError& e) {
        out << "FAIL " << file << ":" << e.line << ": " << e.message << "\n" << std::flush;
        return false;
    } catch (const std::exception& e) {
        out << "FAIL " << file << ":0: " << e.what() << "\n" << std::flush;
        return false;
    }
    out << "ok " << file << "\n" << std::flush;
    return true;
}

int playFiles(const std::vector<std::string>& files, Platform platform, const RunOptions& options, std::ostream& out) {
    int passed = 0;
    int failed = 0;
    for (const std::string& file : files) {
        if (playFile(file, platform, options, out))
            ++passed;
        else
            ++failed;
    }
    out << passed << " passed, " << failed << " failed\n" << std::flush;
    return failed == 0 ? 0 : 1;
}

}  // namespace scenario
