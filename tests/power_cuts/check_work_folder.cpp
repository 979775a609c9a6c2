// deduvuvu-power-cut-check [--after-recovery] FOLDER: the checks of a work
// folder that a power cut left (power_cuts/cut_checks.h); prints each problem
// found and exits 1 when there was one.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "power_cuts/cut_checks.h"
#include "sys/posix/posix_file_system.h"

int main(int argc, char** argv) {
    power_cuts::Naming naming = power_cuts::Naming::ListOrRecord;
    int folder = 1;
    if (argc == 3 && std::strcmp(argv[1], "--after-recovery") == 0) {
        naming = power_cuts::Naming::ListOnly;
        folder = 2;
    }
    if (argc != folder + 1) {
        std::fprintf(stderr, "usage: deduvuvu-power-cut-check [--after-recovery] FOLDER\n");
        return 2;
    }
    sys::posix::PosixFileSystem files;
    const std::vector<std::string> problems = power_cuts::checkWorkFolder(files, argv[folder], naming);
    for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}
