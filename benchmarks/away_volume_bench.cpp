// What telling a volume that is away from an emptied folder costs: the mount
// tables read at a batch's start, and a pass over lines whose items are all
// away with a stick whose mount point stays, beside the same lines in a
// folder the user emptied.
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "support/temp_folder.h"
#include "sys/posix/posix_calls.h"
#include "sys/posix/posix_file_system.h"
#include "sys/unicode.h"
#include "targets/reconcile_pass.h"

namespace bench {
namespace {

// The machine's calls, with /etc/fstab naming the one folder.
class FstabNaming : public sys::posix::PosixCalls {
public:
    explicit FstabNaming(std::string folder) : fstab_("/dev/sdb1 " + std::move(folder) + " vfat noauto 0 0\n") {}
    std::optional<std::string> readSystemFile(const std::string& path, std::size_t maxBytes) override {
        if (path == "/etc/fstab") return fstab_;
        return PosixCalls::readSystemFile(path, maxBytes);
    }

private:
    std::string fstab_;
};

// An empty batch: the kernel's mount table read, nothing noted.
void BatchStartAndEnd(benchmark::State& state) {
    sys::posix::PosixFileSystem files;
    for (auto _ : state) benchmark::DoNotOptimize(files.startBatch());
}

// The login's pass over lines whose items are not found in an empty folder:
// named in fstab (kept, the tables read once) or not (each line dropped).
void PassOverMissingItems(benchmark::State& state, bool namedMountPoint) {
    const support::TempFolder root;
    const std::string usb = (root.path() / "usb").string();
    std::filesystem::create_directory(usb);
    FstabNaming calls(namedMountPoint ? usb : "/nowhere");
    sys::posix::PosixFileSystem files(calls);
    std::deque<std::u16string> paths;
    std::vector<targets::RecordedEntry> lines;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        lines.push_back(
            {list::EntryKind::Folder, true, paths.emplace_back(sys::utf8ToUtf16(usb + "/item" + std::to_string(i)))});
    for (auto _ : state) {
        const std::vector<targets::LineOutcome> outcomes = targets::reconcileTargets(files, lines);
        const bool kept = outcomes.front() == targets::LineOutcome::Keep;
        if (kept != namedMountPoint) throw std::runtime_error("the pass decided otherwise than the rule");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PassOverItemsOnAVolumeAway(benchmark::State& state) { PassOverMissingItems(state, true); }
void PassOverItemsOfAnEmptiedFolder(benchmark::State& state) { PassOverMissingItems(state, false); }

}  // namespace

BENCHMARK(BatchStartAndEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(PassOverItemsOnAVolumeAway)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PassOverItemsOfAnEmptiedFolder)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace bench
