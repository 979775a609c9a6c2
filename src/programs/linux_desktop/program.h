#pragma once
#include <functional>

namespace app {
class MainWindow;
}
namespace ui::qt {
class FormWindow;
}

namespace programs::linux_desktop {

// Runs the Linux program: the application object, the system ports, the main
// window, the end of the desktop session, the event loop. configure, when
// given, sees the main window once it shows (tests hook into it there).
// Answers the process's exit code.
int runProgram(int argc, char** argv, const std::function<void(app::MainWindow&, ui::qt::FormWindow&)>& configure = {});

}  // namespace programs::linux_desktop
