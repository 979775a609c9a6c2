// deduvuvu-model-test [--seed N] [--steps N] [--run N] [--volume-swaps]: plays
// random sequences of commands, program ends, power cuts and disk faults (and,
// with --volume-swaps, the targets' volumes pulled out and plugged in again)
// against the program on a small real tree, checking after every step that nothing it hid is lost,
// that the list file is never torn, and that only the password opens the
// window. Without --seed a fresh seed is drawn; it is printed either way. A
// failure is cut down to a short sequence and printed with its seed; the
// whole run that failed is written as a steps file (step_text.h), to be kept
// in tests/model/found/. A run that reaches too few of the states it is there
// for fails as well: it would pass whatever the program did. The states come
// in clumps, so a run that falls short by chance plays on, up to
// kMostStepsPerAsked times the steps asked for, before it fails.
//
// deduvuvu-model-test --replay FILE: plays the steps of a steps file, one run
// on a fresh tree, and fails as the random runs do.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "run.h"
#include "shrink.h"
#include "step_text.h"
#include "steps.h"
#include "support/host.h"

namespace {

struct Options {
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::size_t steps = 3000;     // in all
    std::size_t runLength = 100;  // steps of one run, each on a fresh tree
    bool volumeSwaps = false;     // the targets' volumes go away and come back now and then
    std::string replay;           // a steps file to play instead of random runs
    std::string failureFile;      // where the run that failed is written
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--volume-swaps") {
            options.volumeSwaps = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (name == "--replay") {
            options.replay = value;
            continue;
        }
        if (name == "--failure-file") {
            options.failureFile = value;
            continue;
        }
        char* end = nullptr;
        const unsigned long long number = std::strtoull(value.c_str(), &end, 10);
        if (end == value.c_str() || *end != '\0') return false;
        if (name == "--seed") {
            options.seed = number;
            options.seedGiven = true;
        } else if (name == "--steps") {
            options.steps = number;
        } else if (name == "--run") {
            options.runLength = number;
        } else {
            return false;
        }
    }
    return options.runLength > 0;
}

// The least share of steps that must reach each state, in steps per
// thousand: about a tenth of what long runs reach on average. Runs of 60,000
// steps reached, per thousand, 10 hides, 1.8 hides recovered, 2.1 failed
// saves, 6 undos, 2.7 lines left out and 32 power cuts (Windows, without
// cuts: 11, 2.4, 3.3, 6.6 and 2.8). The states come in clumps, so a floor
// close to the average fails a fresh seed now and then.
struct Floor {
    const char* what;
    std::size_t model::Tally::*count;
    double perThousand;
    bool onlyWithVolumeSwaps = false;
};
constexpr Floor kFloors[] = {
    {"times a target turned hidden", &model::Tally::targetsHidden, 1.2},
    {"hides recovered from the record", &model::Tally::hidesRecovered, 0.2},
    {"saves that failed", &model::Tally::failedSaves, 0.25},
    {"undos that changed the list", &model::Tally::undos, 0.6},
    {"lines the pass left out", &model::Tally::linesDropped, 0.2},
#ifndef _WIN32
    {"power cuts", &model::Tally::powerCuts, 3},
#endif
    // 60,000 steps reached, per thousand, 2 read-only targets hidden, 15
    // adds refused for a path the list cannot hold, 2.9 hides and shows
    // through a line ending in a separator, 5.8 legacy password files
    // rewritten, and with volume swaps 6.8 lines kept while their volume was
    // away (Windows, 30,000 steps: 0.7, 14, 2.7, 6.1 and 7.8).
    {"read-only targets hidden", &model::Tally::readOnlyCleared, 0.06},
    {"adds refused for a path the list cannot hold", &model::Tally::unstorableRefused, 1.5},
    {"hides and shows through a line ending in a separator", &model::Tally::separatorLinesActedOn, 0.25},
    {"legacy password files rewritten", &model::Tally::legacyRewritten, 0.5},
    {"lines kept while their volume was away", &model::Tally::linesKeptWhileAway, 0.7, true},
};

// A run short of a floor after the steps asked for plays further runs of
// steps, up to this many times the steps asked for in all: a fresh seed
// stays short of a floor after five times the steps only when its state can
// hardly be reached at all.
constexpr std::size_t kMostStepsPerAsked = 5;

// With volume swaps each volume is away about half of the steps, and nothing
// can be hidden on it meanwhile (nor can a line be kept while away when it is home).
constexpr double kShareWithVolumeHome = 0.5;

// The states too rarely reached, named; empty when each was reached often
// enough.
std::string tooRare(const model::Tally& tally, std::size_t steps, bool volumeSwaps) {
    // The part of the steps that can reach the states at all.
    const double share = volumeSwaps ? kShareWithVolumeHome : 1.0;
    std::string rare;
    for (const Floor& floor : kFloors) {
        if (floor.onlyWithVolumeSwaps && !volumeSwaps) continue;
        const double least = share * floor.perThousand * static_cast<double>(steps) / 1000.0;
        if (static_cast<double>(tally.*floor.count) < least)
            rare += std::string(rare.empty() ? "" : ", ") + floor.what + " (" + std::to_string(tally.*floor.count) +
                    ", at least " + std::to_string(static_cast<long long>(least + 0.999)) + ")";
    }
    return rare;
}

// Cuts the failure down to a short sequence and prints it.
void printShortest(const std::vector<model::Step>& steps, model::Failure failure) {
    const std::vector<model::Step> shortest = model::shrink(steps, failure);
    std::cout << "cut down to " << shortest.size() << " steps, failing after the last: " << failure.what << "\n";
    for (std::size_t i = 0; i < shortest.size(); ++i)
        std::cout << "  " << i + 1 << ". " << model::formatStep(shortest[i]) << "    (" << model::describe(shortest[i])
                  << ")\n";
}

// Writes the whole run that failed, to be kept in tests/model/found/.
void writeFailedRun(const std::string& file, const std::vector<model::Step>& steps, const model::Failure& failure,
                    const std::string& origin) {
    std::ofstream out(support::diskPath(file), std::ios::binary);
    out << model::formatRun(steps,
                            {origin, "failed after step " + std::to_string(failure.step + 1) + ": " + failure.what});
    if (!out) {
        std::cout << "could not write the run that failed to " << file << std::endl;
        return;
    }
    std::cout << "the run that failed is in " << file
              << "; to replay it for good, move it to tests/model/found/<what-it-found>.steps and say there what "
                 "it found"
              << std::endl;
}

int replay(const Options& options) {
    std::ifstream in(support::diskPath(options.replay), std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << options.replay << "\n";
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<model::Step> steps;
    try {
        steps = model::parseRun(text);
    } catch (const model::StepTextError& e) {
        std::cout << "FAIL " << options.replay << ": " << e.what() << std::endl;
        return 1;
    }
    const std::optional<model::Failure> failure = model::play(steps);
    if (failure) {
        std::cout << "FAIL " << options.replay << ", after step " << failure->step + 1 << ": " << failure->what
                  << std::endl;
        printShortest(steps, *failure);
        return 1;
    }
    std::cout << "ok: " << steps.size() << " steps of " << options.replay << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: deduvuvu-model-test [--seed N] [--steps N] [--run N] [--volume-swaps] "
                     "[--failure-file FILE]\n"
                     "       deduvuvu-model-test --replay FILE\n";
        return 2;
    }
    if (!options.replay.empty()) return replay(options);
    if (!options.seedGiven) options.seed = std::random_device{}() * 4294967296ULL + std::random_device{}();
    std::cout << "seed " << options.seed << ": " << options.steps << " steps in runs of " << options.runLength
              << std::endl;

    std::mt19937_64 random(options.seed);
    const auto began = std::chrono::steady_clock::now();
    std::size_t played = 0;
    model::Tally tally;
    const std::size_t mostSteps = options.steps * kMostStepsPerAsked;
    for (std::size_t run = 0; played < mostSteps; ++run) {
        if (played >= options.steps && tooRare(tally, options.steps, options.volumeSwaps).empty()) break;
        const std::size_t length = std::min(options.runLength, mostSteps - played);
        const std::vector<model::Step> steps = model::randomSteps(random, length, options.volumeSwaps);
        std::optional<model::Failure> failure = model::play(steps, tally);
        if (failure) {
            std::cout << "FAIL seed " << options.seed << ", run " << run << ", after step " << failure->step + 1 << ": "
                      << failure->what << std::endl;
            const std::string file = options.failureFile.empty() ? "model-failure-" + std::to_string(options.seed) +
                                                                       "-run-" + std::to_string(run) + ".steps"
                                                                 : options.failureFile;
            writeFailedRun(file, steps, *failure,
                           "run " + std::to_string(run) + " of seed " + std::to_string(options.seed) +
                               (options.volumeSwaps ? ", with volume swaps" : ""));
            printShortest(steps, *failure);
            return 1;
        }
        played += length;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "ok: " << played << " steps in " << seconds << " s, " << static_cast<long long>(played / seconds)
              << " steps/s" << std::endl;
    std::cout << "  " << tally.stepsUnlocked << " steps ended unlocked, " << tally.refusedLogins << " logins refused, "
              << tally.targetsHidden << " times a target turned hidden, " << tally.hiddenOnRecordOnly
              << " checks found a hidden target on the recovery record alone,\n  " << tally.hidesRecovered
              << " hides recovered from the record, " << tally.linesDropped << " lines the pass left out, "
              << tally.failedSaves << " saves failed, " << tally.undos << " undos changed the list, " << tally.powerCuts
              << " power cuts,\n  " << tally.readOnlyCleared << " read-only targets hidden, READONLY cleared, "
              << tally.unstorableRefused << " adds refused a path the list cannot hold, " << tally.separatorLinesActedOn
              << " hides and shows through a line ending in a separator,\n  " << tally.linesKeptWhileAway
              << " lines a login kept while their volume was away, " << tally.legacyRewritten
              << " legacy password files rewritten as a hash" << std::endl;
    if (played > options.steps)
        std::cout << "  " << played - options.steps << " steps more than asked, to reach every state often enough"
                  << std::endl;
    if (const std::string rare = tooRare(tally, options.steps, options.volumeSwaps); !rare.empty()) {
        std::cout << "FAIL seed " << options.seed << ": too few runs reached " << rare << std::endl;
        return 1;
    }
    return 0;
}
