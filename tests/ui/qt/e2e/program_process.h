#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

// The test program of the Linux window (deduvuvu-testhooks) started in a
// folder with its arguments; its standard output comes through a pipe, read
// line by line. Killed when it is still running at the end.
class ProgramProcess {
public:
    ProgramProcess(const QString& workDir, const QString& password, const QString& folder, const QString& mode = {}) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) qFatal("no pipe");
        const QByteArray dir = QFile::encodeName(workDir);
        const QByteArray passwordBytes = password.toLocal8Bit();
        const QByteArray folderBytes = QFile::encodeName(folder);
        const QByteArray modeBytes = QFile::encodeName(mode);
        pid_ = ::fork();
        if (pid_ < 0) qFatal("no fork");
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            if (::chdir(dir.constData()) != 0) ::_exit(126);
            if (mode.isEmpty())
                ::execl(DEDUVUVU_HOOKED_PROGRAM, DEDUVUVU_HOOKED_PROGRAM, passwordBytes.constData(),
                        folderBytes.constData(), static_cast<char*>(nullptr));
            else
                ::execl(DEDUVUVU_HOOKED_PROGRAM, DEDUVUVU_HOOKED_PROGRAM, passwordBytes.constData(),
                        folderBytes.constData(), modeBytes.constData(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        output_ = out[0];
    }
    ~ProgramProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(output_);
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // The next line the program writes, or what stood in the way.
    std::string nextLine(std::chrono::milliseconds patience) {
        using namespace std::chrono_literals;
        const auto end = std::chrono::steady_clock::now() + patience;
        while (pending_.find('\n') == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left <= 0ms) return pending_ + "<no answer in time>";
            pollfd ready{output_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[256];
            const ssize_t got = ::read(output_, chunk, sizeof chunk);
            if (got <= 0) return pending_ + "<the program ended>";
            pending_.append(chunk, static_cast<std::size_t>(got));
        }
        const std::size_t lineEnd = pending_.find('\n');
        std::string line = pending_.substr(0, lineEnd);
        pending_.erase(0, lineEnd + 1);
        return line;
    }

    void signal(int number) { ::kill(pid_, number); }
    pid_t pid() const { return pid_; }

    // The wait status once the program has ended, or nothing in time.
    std::optional<int> waitForEnd(std::chrono::milliseconds patience) {
        using namespace std::chrono_literals;
        const auto end = std::chrono::steady_clock::now() + patience;
        for (;;) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            if (std::chrono::steady_clock::now() >= end) return std::nullopt;
            std::this_thread::sleep_for(1ms);  // a poll of the condition, not a wait for time to pass
        }
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
};
