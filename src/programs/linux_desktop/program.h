#pragma once
#include <functional>
#include <memory>

namespace app {
class MainWindow;
}
namespace sys {
class FileSystem;
}
namespace ui::qt {
class FormWindow;
}

namespace programs::linux_desktop {

// Runs the Linux program: the application object, the system ports, the main
// window, the end of the desktop session, the event loop. configure, when
// given, sees the main window once it shows, and wrapFiles, when given, puts
// a file system of its own between the program and the disk (tests hook into
// it there). Answers the process's exit code.
using FileSystemWrapper = std::function<std::unique_ptr<sys::FileSystem>(sys::FileSystem& disk)>;
int runProgram(int argc, char** argv, const std::function<void(app::MainWindow&, ui::qt::FormWindow&)>& configure = {},
               const FileSystemWrapper& wrapFiles = {});

}  // namespace programs::linux_desktop
