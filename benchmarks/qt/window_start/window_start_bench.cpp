// How long programs take from exec to their window on the screen, and the
// memory they hold then, on the X display in DISPLAY. The programs take turns
// round after round, each round starting with the next one, so that what the
// machine does meanwhile falls on all alike; the medians are printed, and
// each program's against the first one's, its floor.
//
//   deduvuvu-window-start-bench [--rounds N] LABEL=PROGRAM...
//
// "On the screen" is the X server mapping the program's first top-level
// window, seen from the root window (no window manager runs): what the
// programs do is not changed to be measured. Beside the wall time, the CPU
// time the program's threads had by then, which other processes on a shared
// machine disturb less.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "map_watcher.h"
#include "started_program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kMapDeadline = std::chrono::seconds(20);
constexpr auto kEndCheck = std::chrono::milliseconds(100);
// Settled: the program used under half a millisecond of CPU over 50 ms
// (a text cursor's blink costs less), or 2 s have passed since the map.
constexpr auto kSettlePoll = std::chrono::milliseconds(10);
constexpr int kQuietPolls = 5;
constexpr auto kQuietCpu = std::chrono::microseconds(500);
constexpr auto kSettleDeadline = std::chrono::seconds(2);
constexpr int kWarmUpRounds = 2;

struct Program {
    std::string label;
    std::string path;
    std::vector<double> mapMs;
    std::vector<double> cpuAtMapMs;
    std::vector<double> residentAtMapKiB;
    std::vector<double> residentSettledKiB;
    std::vector<double> peakSettledKiB;
    int unsettled = 0;
};

struct Sample {
    double mapMs = 0;
    double cpuAtMapMs = 0;
    StartedProgram::Memory atMap;
    StartedProgram::Memory settled;
    bool didSettle = false;
};

Sample measureOnce(MapWatcher& watcher, const std::string& path) {
    watcher.forgetEarlierEvents();
    StartedProgram program(path);
    const auto deadline = program.started() + kMapDeadline;
    std::optional<Clock::time_point> mapped;
    while (!mapped) {
        // A program that ends before its window shows is told at once.
        mapped = watcher.waitForMap(std::min(deadline, Clock::now() + kEndCheck));
        if (mapped) break;
        if (!program.running()) throw std::runtime_error(path + ": ended before a window was mapped");
        if (Clock::now() >= deadline) throw std::runtime_error(path + ": no window was mapped within 20 s");
    }
    Sample sample;
    sample.mapMs = std::chrono::duration<double, std::milli>(*mapped - program.started()).count();
    sample.cpuAtMapMs = std::chrono::duration<double, std::milli>(program.cpuTime()).count();
    sample.atMap = program.memory();
    const auto settleDeadline = *mapped + kSettleDeadline;
    auto lastCpu = program.cpuTime();
    std::vector<std::chrono::nanoseconds> recent;
    while (Clock::now() < settleDeadline && program.running()) {
        std::this_thread::sleep_for(kSettlePoll);
        const auto cpu = program.cpuTime();
        recent.push_back(cpu - lastCpu);
        lastCpu = cpu;
        if (recent.size() < kQuietPolls) continue;
        std::chrono::nanoseconds used{0};
        for (std::size_t i = recent.size() - kQuietPolls; i < recent.size(); ++i) used += recent[i];
        if (used < kQuietCpu) {
            sample.didSettle = true;
            break;
        }
    }
    sample.settled = program.memory();
    return sample;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

void printResults(const std::vector<Program>& programs, int rounds) {
    std::printf("%d rounds, medians (exec to mapped: first and third quartiles in brackets)\n", rounds);
    std::printf("%-12s %26s %12s %14s %16s %14s\n", "program", "exec to mapped (ms)", "CPU (ms)", "VmRSS mapped",
                "VmRSS settled", "VmHWM settled");
    for (const Program& p : programs) {
        std::printf("%-12s %8.1f (%6.1f - %6.1f) %12.1f %11.1f MB %13.1f MB %11.1f MB", p.label.c_str(),
                    median(p.mapMs), quantile(p.mapMs, 0.25), quantile(p.mapMs, 0.75), median(p.cpuAtMapMs),
                    median(p.residentAtMapKiB) / 1024, median(p.residentSettledKiB) / 1024,
                    median(p.peakSettledKiB) / 1024);
        if (p.unsettled) std::printf("  (%d rounds never settled)", p.unsettled);
        std::printf("\n");
    }
    const Program& floor = programs.front();
    for (std::size_t i = 1; i < programs.size(); ++i) {
        const Program& p = programs[i];
        std::vector<double> pairedRatios;
        for (std::size_t r = 0; r < p.mapMs.size(); ++r) pairedRatios.push_back(p.mapMs[r] / floor.mapMs[r]);
        std::printf(
            "%s against %s: exec to mapped %.2fx (median of the rounds' ratios %.2fx), CPU %.2fx, "
            "VmRSS settled %+.1f MB, VmHWM settled %+.1f MB\n",
            p.label.c_str(), floor.label.c_str(), median(p.mapMs) / median(floor.mapMs), median(pairedRatios),
            median(p.cpuAtMapMs) / median(floor.cpuAtMapMs),
            (median(p.residentSettledKiB) - median(floor.residentSettledKiB)) / 1024,
            (median(p.peakSettledKiB) - median(floor.peakSettledKiB)) / 1024);
    }
}

int run(int argc, char** argv) {
    int rounds = 30;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
            continue;
        }
        const char* equals = std::strchr(argv[i], '=');
        if (!equals) throw std::runtime_error(std::string("not LABEL=PROGRAM: ") + argv[i]);
        Program program;
        program.label.assign(argv[i], static_cast<std::size_t>(equals - argv[i]));
        program.path = equals + 1;
        programs.push_back(std::move(program));
    }
    if (programs.empty() || rounds < 1)
        throw std::runtime_error("usage: deduvuvu-window-start-bench [--rounds N] LABEL=PROGRAM...");
    MapWatcher watcher;
    for (int round = -kWarmUpRounds; round < rounds; ++round) {
        for (std::size_t turn = 0; turn < programs.size(); ++turn) {
            Program& p = programs[(static_cast<std::size_t>(round + kWarmUpRounds) + turn) % programs.size()];
            const Sample sample = measureOnce(watcher, p.path);
            if (round < 0) continue;
            p.mapMs.push_back(sample.mapMs);
            p.cpuAtMapMs.push_back(sample.cpuAtMapMs);
            p.residentAtMapKiB.push_back(static_cast<double>(sample.atMap.residentKiB));
            p.residentSettledKiB.push_back(static_cast<double>(sample.settled.residentKiB));
            p.peakSettledKiB.push_back(static_cast<double>(sample.settled.peakKiB));
            if (!sample.didSettle) ++p.unsettled;
        }
    }
    printResults(programs, rounds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "deduvuvu-window-start-bench: %s\n", e.what());
        return 1;
    }
}
