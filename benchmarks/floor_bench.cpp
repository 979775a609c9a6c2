// What the operating system alone costs for the same work, so that the
// program's figures can be read as ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "list_sizes.h"
#include "list_tree.h"
#include "sys/bounded_workers.h"
#include "targets/reconcile_pass.h"

namespace bench {
namespace {

// One status and one attribute read per entry: the least a login must do to
// know that every target is there and in its recorded state.
void StatAndGetxattrFloor(benchmark::State& state) {
    const ListTree& tree = ListTree::forSize(static_cast<std::size_t>(state.range(0)));
    char value[64];
    for (auto _ : state) {
        for (const std::string& path : tree.targets()) {
            struct stat info {};
            benchmark::DoNotOptimize(::stat(path.c_str(), &info));
            benchmark::DoNotOptimize(::getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same reads with the pass's own number of threads, from the same pool
// of waiting threads, handed out as the pass's are: the least a pass over the list can
// cost on this machine, and the floor that the login and undo are held to.
void ParallelStatAndGetxattrFloor(benchmark::State& state) {
    const ListTree& tree = ListTree::forSize(static_cast<std::size_t>(state.range(0)));
    const std::vector<std::string>& targets = tree.targets();
    for (auto _ : state) {
        sys::runBounded(targets.size(), targets::kPassCallsInFlight, [&](std::size_t i) {
            char value[64];
            struct stat info {};
            benchmark::DoNotOptimize(::stat(targets[i].c_str(), &info));
            benchmark::DoNotOptimize(::getxattr(targets[i].c_str(), "user.DOSATTRIB", value, sizeof value));
        });
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The list file's bytes written to a new file beside the list file and
// flushed to the disk: the least a save can cost.
void WriteAndFsyncFloor(benchmark::State& state) {
    const ListTree& tree = ListTree::forSize(static_cast<std::size_t>(state.range(0)));
    const std::string path = (tree.dataFolder() / "floor.bin").string();
    const std::string& bytes = tree.listFile();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            state.SkipWithError("open failed");
            break;
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (written <= 0) break;
            done += static_cast<std::size_t>(written);
        }
        ::fsync(fd);
        ::close(fd);
        if (done != bytes.size()) {
            state.SkipWithError("short write");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

}  // namespace

BENCHMARK(StatAndGetxattrFloor)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParallelStatAndGetxattrFloor)->Apply(everyListSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteAndFsyncFloor)->Apply(everyListSize)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace bench
