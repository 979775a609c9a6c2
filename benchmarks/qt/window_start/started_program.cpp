#include "started_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

constexpr auto kStopDeadline = std::chrono::seconds(10);

long statusFieldKiB(const std::string& status, const std::string& name) {
    const std::size_t at = status.find(name + ":");
    if (at == std::string::npos) return 0;
    return std::strtol(status.c_str() + at + name.size() + 1, nullptr, 10);
}

struct FolderClose {
    void operator()(DIR* folder) const { closedir(folder); }
};

}  // namespace

StartedProgram::StartedProgram(const std::string& path) {
    started_ = std::chrono::steady_clock::now();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

StartedProgram::~StartedProgram() {
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopDeadline;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool StartedProgram::running() const {
    // Reaps nothing: WNOWAIT leaves an ended child for the destructor.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

StartedProgram::Memory StartedProgram::memory() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/status");
    const std::string status((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return {statusFieldKiB(status, "VmRSS"), statusFieldKiB(status, "VmHWM")};
}

std::chrono::nanoseconds StartedProgram::cpuTime() const {
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    std::chrono::nanoseconds total{0};
    const std::unique_ptr<DIR, FolderClose> folder{opendir(tasks.c_str())};
    if (!folder) return total;
    while (const dirent* entry = readdir(folder.get())) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        long long onCpu = 0;
        if (schedstat >> onCpu) total += std::chrono::nanoseconds(onCpu);
    }
    return total;
}
