// The Linux desktop program: the main window on Qt Widgets, over the Linux
// file system and OpenSSL. The command line is not read (Qt takes its own
// options from it).
#include <cstdio>
#include <cstdlib>

#include "programs/linux_desktop/program.h"
#include "sys/posix/core_dumps.h"

namespace {

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Without a display Qt would end in a trace of its own; say what to do instead.
bool displayAvailable() { return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM"); }

}  // namespace

int main(int argc, char** argv) {
    // Before anything is typed: the password never reaches a core file.
    sys::posix::forbidCoreDumps();
    if (!displayAvailable()) {
        std::fputs(
            "deduvuvu: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
            "to run it on a virtual display: xvfb-run -a deduvuvu\n",
            stderr);
        return 2;
    }
    return programs::linux_desktop::runProgram(argc, argv);
}
