// deduvuvu-windows-login-bench [--folders N] [--repetitions R]: the login of
// the Windows build on N hidden folders listed as hidden, beside the least the
// system takes to tell their words, timed in one process, the cases taking
// turns in each repetition; it prints each case's median and its ratio to
// the floor. The program runs on the real Win32 file system through the
// headless front-end, with a key derivation that costs nothing.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "login_tree.h"
#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "support/trivial_crypto.h"
#include "sys/unicode.h"
#include "targets/target_attributes.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every how many lines one is due a write in the case that has writes.
constexpr std::size_t kOneLineIn = 100;
// On how many folders the cost of an identity is measured.
constexpr std::size_t kIdentitySample = 1000;

void require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

// The program started in the tree's working folder, as a user starts it.
class StartedProgram {
public:
    explicit StartedProgram(const bench_windows::LoginTree& tree) : files_(tree.workDir()), program_(files_, crypto_) {
        program_.start();
    }
    // Logs in: the list file is loaded and reconciled with the disk.
    void logIn(std::size_t lines) {
        program_.logIn(bench_windows::LoginTree::kPassword);
        if (!program_.desktop().events().empty())
            throw std::runtime_error("the login showed: " + sys::utf16ToUtf8(program_.desktop().events().front().text));
        require(!program_.form().locked(), "the login was refused");
        require(static_cast<std::size_t>(program_.form().entryList.count()) == lines, "the login lost lines");
    }
    app::MainWindow& form() { return program_.form(); }

private:
    support::FileSystemAt files_;
    support::TrivialCrypto crypto_;
    support::HeadlessProgram program_;
};

// How many of the targets read as hidden.
std::size_t hiddenTargets(const bench_windows::LoginTree& tree) {
    std::size_t hidden = 0;
    for (const std::wstring& target : tree.targets())
        if (targets::isHiddenWord(::GetFileAttributesW(target.c_str()))) ++hidden;
    return hidden;
}

struct Case {
    const char* name;
    std::function<void()> prepare;  // untimed, before each run
    std::function<void()> run;
    std::vector<double> ms;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int run(std::size_t folders, int repetitions) {
    std::printf("making %zu hidden folders...\n", folders);
    std::fflush(stdout);
    const bench_windows::LoginTree tree(folders);
    const std::vector<std::wstring>& targetPaths = tree.targets();
    // A program logged in for the cases that time a part of the login; only
    // one program works in a data folder at a time, so it goes after each case.
    std::optional<StartedProgram> loggedIn;

    std::vector<Case> cases;
    const auto add = [&](const char* name, std::function<void()> runOnce, std::function<void()> prepare = {}) {
        cases.push_back({name, std::move(prepare), std::move(runOnce), {}});
    };
    add("GetFileAttributesW on each folder, one after another (the floor)", [&] {
        std::size_t hidden = 0;
        for (const std::wstring& target : targetPaths)
            if (targets::isHiddenWord(::GetFileAttributesW(target.c_str()))) ++hidden;
        require(hidden == folders, "the floor found a target not hidden");
    });
    add("login, nothing to write", [&] { StartedProgram(tree).logIn(folders); });
    add(
        "the login's pass alone, nothing to write",
        [&] { loggedIn->form().reconcileEntries(app::ReconcileVariant::Login); },
        [&] { loggedIn.emplace(tree).logIn(folders); });
    add(
        "login, one line in 100 due a hide", [&] { StartedProgram(tree).logIn(folders); },
        [&] {
            for (std::size_t i = 0; i < folders; i += kOneLineIn)
                require(::SetFileAttributesW(targetPaths[i].c_str(), targets::kShowWord),
                        "a target could not be shown");
        });

    for (int repetition = -1; repetition < repetitions; ++repetition) {  // the first is a warm-up
        for (Case& each : cases) {
            if (each.prepare) each.prepare();
            const Clock::time_point start = Clock::now();
            each.run();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (repetition >= 0) each.ms.push_back(ms);
            loggedIn.reset();
            require(hiddenTargets(tree) == folders, "a target was left not hidden");
        }
    }

    std::printf("%zu folders; medians of %d interleaved repetitions, wall time (min..max)\n", folders, repetitions);
    const double floor = median(cases.front().ms);
    for (const Case& each : cases) {
        const double value = median(each.ms);
        const auto [low, high] = std::minmax_element(each.ms.begin(), each.ms.end());
        std::printf("  %-66s %9.1f ms  %5.2fx  (%.1f..%.1f)\n", each.name, value, value / floor, *low, *high);
    }

    // What a pass saves by asking for identities only where it must: the
    // handle that an identity takes, on some of the folders.
    const std::size_t sample = std::min<std::size_t>(folders, kIdentitySample);
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < sample; ++i) {
        const HANDLE item = ::CreateFileW(
            targetPaths[i].c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        require(item != INVALID_HANDLE_VALUE, "a target could not be opened");
        BY_HANDLE_FILE_INFORMATION information{};
        require(::GetFileInformationByHandle(item, &information), "a target's identity could not be read");
        ::CloseHandle(item);
    }
    const double perFolder = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / sample;
    std::printf(
        "an identity (CreateFileW, GetFileInformationByHandle, CloseHandle), on %zu folders one after another:\n"
        "  %.3f ms a folder, %.1fx a GetFileAttributesW\n",
        sample, perFolder, perFolder / (floor / folders));
    return 0;
}

std::size_t numberAfter(int& at, int argc, char** argv) {
    if (at + 1 >= argc) throw std::runtime_error("a number is missing");
    const long long value = std::atoll(argv[++at]);
    if (value <= 0) throw std::runtime_error("numbers must be positive");
    return static_cast<std::size_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::size_t folders = 20000;
        int repetitions = 5;
        for (int at = 1; at < argc; ++at) {
            if (std::strcmp(argv[at], "--folders") == 0)
                folders = numberAfter(at, argc, argv);
            else if (std::strcmp(argv[at], "--repetitions") == 0)
                repetitions = static_cast<int>(numberAfter(at, argc, argv));
            else
                throw std::runtime_error("usage: deduvuvu-windows-login-bench [--folders N] [--repetitions R]");
        }
        return run(folders, repetitions);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
