#include "peer_programs.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/host.h"
#include "scenario/player.h"
#include "scenario/script.h"
#include "sys/system_ports.h"
#include "support/trivial_crypto.h"

extern char** environ;

namespace peers {
namespace {

// The pointers borrow the strings' memory, so the vector passed in must outlive the result and
// stay unchanged. The null at the end is what the exec family takes as the end of the list.
std::vector<char*> argvOf(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// This process's environment with the additions.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& additions) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // An inherited variable that is also in the additions is dropped, so the child sees one
        // LC_ALL, the added one, and not two.
        const std::string name = text.substr(0, text.find('='));
        if (additions.count(name) == 0) entries.push_back(text);
    }
    for (const auto& [name, value] : additions) entries.push_back(name + "=" + value);
    return entries;
}

// A child that gets /dev/null as input and the given descriptor as output.
// A process group of its own keeps a server that signals its whole group on
// the way out (smbd does) from signalling the test.
pid_t spawn(const std::vector<std::string>& argv, int outputFd, const std::map<std::string, std::string>& environment,
            bool ownGroup = false) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose id is the child's own pid.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copies at 1 and 2 survive the exec, while the callers' descriptors are close-on-exec.
    // The child therefore holds no stray pipe end that would delay the end of file.
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
    // Kept in a named variable because envp points into it until posix_spawn has returned.
    const std::vector<std::string> entries = environmentWith(environment);
    std::vector<char*> envp = argvOf(entries);
    std::vector<char*> args = argvOf(argv);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] has to be a path, such as findProgram()
    // returns. It reports failure by its return value, and pid is then set to -1.
    if (::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// The exit code once the child has ended, or nothing while it runs.
std::optional<int> reap(pid_t pid, bool wait) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
    if (done != pid) return std::nullopt;
    // A child ended by a signal gets the shell's form of code: SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string findProgram(const std::string& name) {
    std::string folders = std::getenv("PATH") ? std::getenv("PATH") : "";
    folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::istringstream list(folders);
    for (std::string folder; std::getline(list, folder, ':');) {
        // With PATH unset the list begins with a colon and so with an empty entry, which would
        // otherwise be searched as the root folder.
        if (folder.empty()) continue;
        const std::string path = folder + "/" + name;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

Finished runProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                    std::chrono::seconds limit) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    // The parent closes its write end straight after this; while it stayed open, read would never
    // report the end of the output.
    const pid_t pid = spawn(argv, pipeFds[1], environment);
    ::close(pipeFds[1]);
    Finished finished;
    if (pid < 0) {
        ::close(pipeFds[0]);
        finished.output = "cannot start " + argv[0];
        return finished;
    }
    // Read until the child closes its output, or until the limit.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    char chunk[4096];
    bool killed = false;
    // A positive count is stored and read on from, 0 means that the last writer has closed the
    // pipe, and a negative one that nothing has arrived yet. The deadline is checked in that last
    // case.
    for (;;) {
        const ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
        if (got > 0) {
            finished.output.append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(pipeFds[0]);
    // Waits even after a kill, so that no zombie is left. A killed child would give 137 here,
    // which the next line replaces by -1.
    const std::optional<int> code = reap(pid, true);
    finished.exitCode = killed ? -1 : code.value_or(-1);
    return finished;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv, const std::string& logFile) {
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) return;
    pid_ = spawn(argv, log, {}, true);
    ::close(log);
}

BackgroundProgram::~BackgroundProgram() { stop(); }

// Asking also collects a child that has ended. Its pid is forgotten at once, because the system
// may give the number to another process that stop() must not signal.
bool BackgroundProgram::running() {
    if (pid_ <= 0) return false;
    if (!reap(pid_, false)) return true;
    pid_ = -1;
    return false;
}

bool BackgroundProgram::waitForEnd(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void BackgroundProgram::stop() {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    if (waitForEnd(std::chrono::seconds(10))) return;
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught or ignored, so a wait without limit is fitting here.
    reap(pid_, true);
    pid_ = -1;
}

int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // The port stays 0, which makes the kernel choose a free one; getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

void playScenario(const std::string& root, const std::string& text) {
    sys::SystemFileSystem files;
    playScenario(root, text, files);
}

void playScenario(const std::string& root, const std::string& text, sys::FileSystem& files) {
    const std::filesystem::path saved = std::filesystem::current_path();
    try {
        support::TrivialCrypto crypto;
        const scenario::Script script = scenario::parseScript(text);
        scenario::Player::check(script);
        scenario::Player player({files, crypto}, root);
        player.play(script);
    } catch (const scenario::ScenarioError& error) {
        ADD_FAILURE() << "scenario line " << error.line << ": " << error.message;
    } catch (const std::exception& error) {
        ADD_FAILURE() << "scenario: " << error.what();
    }
    std::filesystem::current_path(saved);
}

std::vector<std::string> linesOf(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // Windows programs end their lines with CR LF, and getline removes just the LF. Blank
        // lines are kept.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace peers
