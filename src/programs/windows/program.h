#pragma once

namespace programs::windows {

// Runs the Windows program: the system ports, the main window, the message
// loop. Answers the process's exit code.
int runProgram();

}  // namespace programs::windows
