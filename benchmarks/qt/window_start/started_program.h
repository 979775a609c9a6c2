#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>

// A program started for one measurement, in its own process, and stopped
// again by its process id when this goes.
class StartedProgram {
public:
    // Starts `path` with no arguments in the current folder, its output thrown away.
    explicit StartedProgram(const std::string& path);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // The moment just before the fork that starts it.
    std::chrono::steady_clock::time_point started() const { return started_; }
    bool running() const;
    // Resident memory now and at its peak (VmRSS, VmHWM), in KiB.
    struct Memory {
        long residentKiB = 0;
        long peakKiB = 0;
    };
    Memory memory() const;
    // The CPU time all its threads have had so far.
    std::chrono::nanoseconds cpuTime() const;

private:
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_;
};
