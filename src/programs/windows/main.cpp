// The Windows program's entry. The command line is not read.
#include <windows.h>

#include <exception>

#include "ui/win32/base_window.h"
#include "programs/windows/program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        return programs::windows::runProgram();
    } catch (const std::exception& failure) {
        ui::win32::reportUnexpectedFailure(&failure);
    } catch (...) {
        ui::win32::reportUnexpectedFailure(nullptr);
    }
    return 1;
}
