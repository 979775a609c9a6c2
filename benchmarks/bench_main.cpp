#include <benchmark/benchmark.h>

#include "list_tree.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    bench::ListTree::removeAll();  // the temporary trees go with the run
    benchmark::Shutdown();
    return 0;
}
