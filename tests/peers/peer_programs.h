#pragma once
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "sys/file_system.h"

// Running the real peers (smbd, smbclient, ntfs-3g, gio, Wine) from a test:
// each is started by the test and stopped by its pid.
namespace peers {

// The program's full path, searched on PATH and in the system folders that a
// plain user's PATH may lack (/usr/sbin, /sbin); empty when it is not there.
std::string findProgram(const std::string& name);

struct Finished {
    int exitCode = -1;   // -1: did not end by itself, killed at the time limit
    std::string output;  // standard output and error, as they came
};

// Runs a program to its end, with no input; extra variables added to the
// environment. One that outlives the limit is killed.
Finished runProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
                    std::chrono::seconds limit = std::chrono::seconds(60));

// A program that runs beside the test (a server, a FUSE driver) until it is
// stopped, by its pid, when this goes out of scope at the latest. Its output
// goes to a file.
class BackgroundProgram {
public:
    BackgroundProgram(const std::vector<std::string>& argv, const std::string& logFile);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool started() const { return pid_ > 0; }
    // Whether it is still running (it has not ended by itself).
    bool running();
    // Waits up to the limit for it to end by itself; true when it did.
    bool waitForEnd(std::chrono::milliseconds limit);
    // SIGTERM, then SIGKILL if it does not end within a few seconds.
    void stop();

private:
    pid_t pid_ = -1;
};

// A free TCP port on the loopback address, for a server the test starts.
int freeLoopbackPort();

// Plays a scenario text against the program, in an existing folder that it
// takes as $ROOT, and leaves what it did on the disk; a failing step is a
// test failure that names its line. The program works on the machine's file
// system, or on the one given.
void playScenario(const std::string& root, const std::string& text);
void playScenario(const std::string& root, const std::string& text, sys::FileSystem& files);

// Lines of a program's output.
std::vector<std::string> linesOf(const std::string& output);

}  // namespace peers
