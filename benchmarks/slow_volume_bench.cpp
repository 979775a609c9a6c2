// The login on volumes where every file-system call waits for the device or
// the network: a share over a slow link, and a server that does not answer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

#include "list_tree.h"
#include "storage/recovery_record.h"
#include "support/file_system_at.h"
#include "support/forwarding_file_system.h"
#include "support/headless_program.h"
#include "support/temp_folder.h"
#include "support/trivial_crypto.h"
#include "sys/unicode.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Passes every call on to the tree's real file system, each made to wait
// first for as long as `waitFor` says for its path.
class WaitingFileSystem : public support::ForwardingFileSystem {
public:
    // How long a call on the path waits; `answers` false: after the wait it
    // fails as on a server that timed out (cannot tell, write refused).
    struct Wait {
        Clock::duration duration{};
        bool answers = true;
    };

    WaitingFileSystem(sys::FileSystem& disk, std::function<Wait(std::u16string_view)> waitFor)
        : ForwardingFileSystem(disk), waitFor_(std::move(waitFor)) {}

    sys::ItemStatus status(std::u16string_view path) override {
        if (!wait(path)) return sys::ItemStatus::cannotTell(kNoAnswer);
        return ForwardingFileSystem::status(path);
    }
    sys::Outcome setAttributes(std::u16string_view path, sys::AttributeWord word) override {
        if (!wait(path)) return {false, kNoAnswer};
        return ForwardingFileSystem::setAttributes(path, word);
    }
    void noteAttributes(std::u16string_view path, sys::AttributeWord word) override {
        if (wait(path)) ForwardingFileSystem::noteAttributes(path, word);
    }
    void noteGone(std::u16string_view path) override {
        if (wait(path)) ForwardingFileSystem::noteGone(path);
    }
    void createDirectory(const std::u16string& path) override {
        wait(path);
        ForwardingFileSystem::createDirectory(path);
    }
    sys::Outcome deleteFile(const std::u16string& path) override {
        wait(path);
        return ForwardingFileSystem::deleteFile(path);
    }
    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override {
        wait(path);
        return ForwardingFileSystem::readFile(path, maxBytes);
    }
    void replaceFile(const std::u16string& path, const std::string& bytes) override {
        wait(path);
        ForwardingFileSystem::replaceFile(path, bytes);
    }
    sys::LockAttempt lockFile(const std::u16string& path) override {
        wait(path);
        return ForwardingFileSystem::lockFile(path);
    }

private:
    static constexpr const char* kNoAnswer = "Сетевой путь не найден.";

    bool wait(std::u16string_view path) {
        const Wait wait = waitFor_(path);
        if (wait.duration > Clock::duration::zero()) std::this_thread::sleep_for(wait.duration);
        return wait.answers;
    }

    std::function<Wait(std::u16string_view)> waitFor_;
};

constexpr auto kSlowCall = std::chrono::milliseconds(1);
constexpr auto kServerTimeout = std::chrono::seconds(2);

WaitingFileSystem::Wait everyCallSlow(std::u16string_view) { return {kSlowCall, true}; }

// Logs in on the tree through the given file system, with a key derivation
// that costs nothing.
void logIn(sys::FileSystem& files, std::size_t lines) {
    support::TrivialCrypto crypto;
    support::HeadlessProgram program(files, crypto);
    program.start();
    program.logIn(std::u16string(ListTree::kPassword));
    if (program.form().locked() || !program.desktop().events().empty())
        throw std::runtime_error("the login was refused");
    if (static_cast<std::size_t>(program.form().entryList.count()) != lines)
        throw std::runtime_error("the login lost lines");
}

// The floor today's line-after-line pass cannot beat: one attribute read per
// line, one after another, each waiting for the slow volume.
void SlowVolumeSequentialFloor(benchmark::State& state) {
    const ListTree& tree = ListTree::forSize(static_cast<std::size_t>(state.range(0)));
    support::FileSystemAt disk(tree.workDir());
    WaitingFileSystem files(disk, everyCallSlow);
    std::vector<std::u16string> targets;
    for (const std::string& target : tree.targets()) targets.push_back(sys::utf8ToUtf16(target));
    for (auto _ : state)
        for (const std::u16string& target : targets) benchmark::DoNotOptimize(files.status(target));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole login, from the password's Enter to the reconciled list, with
// every call of the program waiting as long.
void LoginOnSlowVolume(benchmark::State& state) {
    const ListTree& tree = ListTree::forSize(static_cast<std::size_t>(state.range(0)));
    support::FileSystemAt disk(tree.workDir());
    WaitingFileSystem files(disk, everyCallSlow);
    for (auto _ : state) logIn(files, tree.lines().size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The list's targets sit on a server that is switched off: every call on
// them waits for the network's timeout and fails. The program's own folder
// answers at once.
void LoginOnUnreachableVolume(benchmark::State& state) {
    const ListTree& tree = ListTree::forSize(static_cast<std::size_t>(state.range(0)));
    std::vector<std::u16string> unreachable;
    for (const std::string& target : tree.targets()) unreachable.push_back(sys::utf8ToUtf16(target));
    support::FileSystemAt disk(tree.workDir());
    WaitingFileSystem files(disk, [&](std::u16string_view path) -> WaitingFileSystem::Wait {
        for (const std::u16string& target : unreachable)
            if (path == target || path.starts_with(target + u'/')) return {kServerTimeout, false};
        return {};
    });
    for (auto _ : state) logIn(files, tree.lines().size());
}

// The targets of the tree as a server that can be switched off: while it is
// off, every call on one of them (or below one) waits for the network's
// timeout and fails.
struct SwitchableServer {
    explicit SwitchableServer(const ListTree& tree) {
        for (const std::string& target : tree.targets()) targets.push_back(sys::utf8ToUtf16(target));
    }
    WaitingFileSystem::Wait operator()(std::u16string_view path) const {
        if (!off) return {};
        for (const std::u16string& target : targets)
            if (path == target || path.starts_with(target + u'/')) return {kServerTimeout, false};
        return {};
    }
    std::vector<std::u16string> targets;
    bool off = true;
};

// The recovery record names hides made on a server that is now switched off
// (and no list line does): the login reads each recorded target, the calls
// side by side, and keeps them on record, undecided.
void LoginWithRecordOnUnreachableVolume(benchmark::State& state) {
    const ListTree& tree = ListTree::forSize(static_cast<std::size_t>(state.range(0)));
    const support::TempFolder work;
    const std::filesystem::path record = work.path() / "Vevuzo rovi" / "Recovery KZ.ini";
    std::filesystem::create_directories(record.parent_path());
    std::ofstream(record, std::ios::binary) << storage::encodeRecoveryRecord(tree.lines());
    support::FileSystemAt disk(work.u16());
    const SwitchableServer server(tree);
    WaitingFileSystem files(disk, std::cref(server));
    for (auto _ : state) {
        support::TrivialCrypto crypto;
        support::HeadlessProgram program(files, crypto);
        program.start();
        program.logIn(std::u16string(ListTree::kPassword));
        if (program.form().locked() || program.form().entryList.count() != 0)
            throw std::runtime_error("the login did not keep the unreachable hides on record alone");
    }
    if (!std::filesystem::exists(record)) throw std::runtime_error("the record lost the unreachable hides");
}

// Hides made in this run, then the server goes off and the user undoes: undo
// reads each recorded target, side by side, and keeps them on record.
void UndoOnUnreachableVolume(benchmark::State& state) {
    const ListTree& tree = ListTree::forSize(static_cast<std::size_t>(state.range(0)));
    const support::TempFolder work;
    support::FileSystemAt disk(work.u16());
    SwitchableServer server(tree);
    server.off = false;
    WaitingFileSystem files(disk, std::cref(server));
    support::TrivialCrypto crypto;
    support::HeadlessProgram program(files, crypto);
    program.start();
    program.logIn(std::u16string(ListTree::kPassword));
    for (const std::u16string& target : server.targets) {
        program.window().drop({target});
        program.form().hideSelected();
    }
    if (program.form().entryList.count() != static_cast<int>(server.targets.size()))
        throw std::runtime_error("the hides were not made");
    server.off = true;
    for (auto _ : state) program.form().undoChanges();
    if (!program.desktop().events().empty()) throw std::runtime_error("undo said something");
}

}  // namespace

BENCHMARK(SlowVolumeSequentialFloor)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoginOnSlowVolume)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoginOnUnreachableVolume)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(LoginWithRecordOnUnreachableVolume)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(UndoOnUnreachableVolume)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace bench
