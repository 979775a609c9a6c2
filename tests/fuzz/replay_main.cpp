// Plays each file named on the command line, or each file of each folder
// named, through the harness once: the committed corpus, the inputs kept from
// past findings among it, checked as an ordinary test in builds without
// libFuzzer. A property that breaks aborts the run, as under the fuzzer.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_check.h"

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& named) {
    std::vector<std::filesystem::path> inputs;
    if (!std::filesystem::is_directory(named)) return {named};
    for (const auto& entry : std::filesystem::directory_iterator(named))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t played = 0;
    for (int a = 1; a < argc; ++a) {
        for (const std::filesystem::path& input : inputsOf(argv[a])) {
            std::ifstream file(input, std::ios::binary);
            if (!file) {
                std::fprintf(stderr, "cannot read %s\n", input.string().c_str());
                return 1;
            }
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++played;
        }
    }
    // A corpus that went missing would otherwise pass having checked nothing.
    if (played == 0) {
        std::fputs("no input to replay\n", stderr);
        return 1;
    }
    std::printf("%zu inputs replayed\n", played);
    return 0;
}
