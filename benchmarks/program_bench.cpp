// The program's own work on a long list, driven as a user drives it.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <stdexcept>

#include "list_sizes.h"
#include "list_tree.h"
#include "storage/list_file_format.h"
#include "support/file_system_at.h"
#include "support/headless_program.h"
#include "support/trivial_crypto.h"

namespace bench {
namespace {

std::size_t entriesOf(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// The program started in the tree's working folder, with a key derivation
// that costs nothing, so that the list work is what gets measured.
class HeadlessProgram {
public:
    explicit HeadlessProgram(const std::u16string& workDir) : files_(workDir), program_(files_, crypto_) {
        program_.start();
    }

    // Logs in: the list file is loaded and reconciled with the disk.
    void login() {
        program_.logIn(std::u16string(ListTree::kPassword));
        if (form().locked() || !desktop().events().empty()) throw std::runtime_error("the login was refused");
    }
    app::MainWindow& form() { return program_.form(); }
    ui::headless::HeadlessDesktop& desktop() { return program_.desktop(); }

private:
    support::FileSystemAt files_;
    support::TrivialCrypto crypto_;
    support::HeadlessProgram program_;
};

// A logged-in program on the tree, its list loaded and reconciled.
struct LoggedIn {
    explicit LoggedIn(const ListTree& tree) : program(tree.workDir()) {
        program.login();
        if (static_cast<std::size_t>(form().entryList.count()) != tree.lines().size())
            throw std::runtime_error("the login lost lines of the list");
    }
    app::MainWindow& form() { return program.form(); }
    HeadlessProgram program;
};

// From the password's Enter to the reconciled list: reading the list file,
// one status and one attribute read per line, nothing written (every target
// is as its line records).
// The program's start before it and its end after it are not timed.
void LoginLoadAndReconcile(benchmark::State& state) {
    const ListTree& tree = ListTree::forSize(entriesOf(state));
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<HeadlessProgram>(tree.workDir());
        state.ResumeTiming();
        program->login();
        benchmark::DoNotOptimize(program->form().entryList.count());
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The heap in use, the blocks the allocator maps on their own (a long
// list's) with it.
std::size_t heapInUse() {
    const struct mallinfo2 heap = ::mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// What a logged-in program keeps for its list, against the list file's
// size: the heap in use after the login less the heap before it, the
// tree's own memory already made.
void MemoryAfterLogin(benchmark::State& state) {
    const ListTree& tree = ListTree::forSize(entriesOf(state));
    double perListByte = 0;
    for (auto _ : state) {
        ::malloc_trim(0);
        const std::size_t before = heapInUse();
        {
            HeadlessProgram program(tree.workDir());
            program.login();
            const std::size_t after = heapInUse();
            perListByte = static_cast<double>(after - before) / static_cast<double>(tree.listFile().size());
        }
    }
    state.counters["heap_per_list_byte"] = perListByte;
}

// The login's two parts on their own, on a program already logged in: the
// list file read into the list, and the pass over its lines.
void LoadListFileOnly(benchmark::State& state) {
    LoggedIn session(ListTree::forSize(entriesOf(state)));
    for (auto _ : state) session.form().loadListFile();
}

void ReconcilePassOnly(benchmark::State& state) {
    LoggedIn session(ListTree::forSize(entriesOf(state)));
    for (auto _ : state) session.form().reconcileEntries(app::ReconcileVariant::Login);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The whole list written to the list file: atomically, with its flushes.
void Save(benchmark::State& state) {
    LoggedIn session(ListTree::forSize(entriesOf(state)));
    for (auto _ : state) {
        session.form().state().listModified = true;
        session.form().saveList();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The save's own work without the disk: the lines encoded into the file's
// bytes, which then stay as the undo snapshot, into storage that the save
// before used, as the save does.
void SaveEncodingOnly(benchmark::State& state) {
    LoggedIn session(ListTree::forSize(entriesOf(state)));
    const sys::LineStore& lines = session.form().entryList.lines();
    std::string bytes;
    for (auto _ : state) {
        storage::encodeListFileInto(session.form().state().maxItemWidth, lines, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One line deleted from the middle; the widest line is measured again.
void DeleteOne(benchmark::State& state) {
    LoggedIn session(ListTree::forSize(entriesOf(state)));
    const sys::LineStore lines = session.form().entryList.lines();
    const int middle = session.form().entryList.count() / 2;
    for (auto _ : state) {
        session.form().entryList.select(middle);
        session.form().deleteSelected();
        state.PauseTiming();
        session.form().entryList.setLines(lines);
        state.ResumeTiming();
    }
}

// One target in the middle hidden (again): an attribute write, the line
// retagged, its width checked against the widest. After the first time the
// hide is on record already, so nothing more is written down.
void HideOne(benchmark::State& state) {
    LoggedIn session(ListTree::forSize(entriesOf(state)));
    session.form().entryList.select(session.form().entryList.count() / 2);
    for (auto _ : state) session.form().hideSelected();
    if (!session.program.desktop().events().empty()) state.SkipWithError("hide showed a message");
}

// A hide as the first since the last save: the recovery record is written
// and flushed (temporary file, flush, rename, folder flush) before the
// attribute write. The record is forgotten again between iterations.
void HideFirstSinceSave(benchmark::State& state) {
    LoggedIn session(ListTree::forSize(entriesOf(state)));
    session.form().entryList.select(session.form().entryList.count() / 2);
    for (auto _ : state) {
        session.form().hideSelected();
        state.PauseTiming();
        session.form().dataFolder().forgetSavedHides();
        state.ResumeTiming();
    }
    if (!session.program.desktop().events().empty()) state.SkipWithError("hide showed a message");
}

// Undo after one line in the middle was deleted: the restored lines' targets
// all read as their lines record, so nothing is written.
void UndoAfterDeleteOne(benchmark::State& state) {
    LoggedIn session(ListTree::forSize(entriesOf(state)));
    app::MainWindow& form = session.form();
    for (auto _ : state) {
        state.PauseTiming();
        form.entryList.select(form.entryList.count() / 2);
        form.deleteSelected();
        state.ResumeTiming();
        form.undoChanges();
    }
    if (static_cast<std::size_t>(form.entryList.count()) != entriesOf(state)) state.SkipWithError("undo lost lines");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Undo after "delete all": every line back, nothing to write.
void UndoAfterDeleteAll(benchmark::State& state) {
    LoggedIn session(ListTree::forSize(entriesOf(state)));
    app::MainWindow& form = session.form();
    for (auto _ : state) {
        state.PauseTiming();
        form.deleteAll();
        state.ResumeTiming();
        form.undoChanges();
    }
    if (static_cast<std::size_t>(form.entryList.count()) != entriesOf(state)) state.SkipWithError("undo lost lines");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(UndoAfterDeleteOne)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UndoAfterDeleteAll)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoginLoadAndReconcile)->Apply(everyListSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MemoryAfterLogin)->Apply(longListSizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(LoadListFileOnly)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReconcilePassOnly)->Apply(everyListSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Save)->Apply(everyListSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveEncodingOnly)->Apply(everyListSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DeleteOne)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HideOne)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(HideFirstSinceSave)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace bench
