// deduvuvu-scenario [-v|--verbose] [--timings] FILE...: plays scenario files against the
// program on the real disk.
#include <iostream>
#include <string>
#include <vector>

#include "scenario/runner.h"
#include "sys/system_ports.h"

// Files and options may come in any order, and -h ends the run as soon as the loop reaches it.
int main(int argc, char** argv) {
    scenario::RunOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-v" || argument == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (argument == "--timings") {
            options.timings = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            std::cout << "usage: deduvuvu-scenario [-v|--verbose] [--timings] FILE...\n";
            return 0;
        }
        files.push_back(argument);
    }
    if (files.empty()) {
        std::cerr << "usage: deduvuvu-scenario [-v|--verbose] [--timings] FILE...\n";
        // 2 sets a usage error apart from playFiles' 1 for a failed scenario.
        return 2;
    }
    // Platform holds only references, so both objects live here until playFiles has returned.
    sys::SystemFileSystem files_system;
    sys::SystemCrypto crypto;
    return scenario::playFiles(files, {files_system, crypto}, options, std::cout);
}
