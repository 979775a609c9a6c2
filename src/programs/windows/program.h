#pragma once
#include <functional>

namespace ui::win32 {
class FormWindow;
}

namespace programs::windows {

// Runs the Windows program: the system ports, the main window, the message
// loop. configure, when given, sees the main window before it shows (tests
// hook into it there). Answers the process's exit code.
int runProgram(const std::function<void(ui::win32::FormWindow&)>& configure = {});

}  // namespace programs::windows
