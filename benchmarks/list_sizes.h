#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>

namespace bench {

// Runs at a million lines are asked for with DEDUVUVU_BENCH_LARGE=1: the
// tree of a million items takes minutes to make and a million inodes, and a
// million lines take a gigabyte in the Qt window.
inline bool largeListsWanted() {
    const char* wanted = std::getenv("DEDUVUVU_BENCH_LARGE");
    return wanted && *wanted && std::string_view(wanted) != "0";
}

// 1,000, 10,000 and 100,000 lines, and 1,000,000 when asked for.
inline void everyListSize(benchmark::internal::Benchmark* benchmark) {
    for (const int lines : {1'000, 10'000, 100'000}) benchmark->Arg(lines);
    if (largeListsWanted()) benchmark->Arg(1'000'000);
}

// 100,000 lines, and 1,000,000 when asked for.
inline void longListSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100'000);
    if (largeListsWanted()) benchmark->Arg(1'000'000);
}

}  // namespace bench
