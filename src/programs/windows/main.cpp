// The Windows program's entry. The command line is not read.
#include <windows.h>

#include <exception>

#include "programs/windows/program.h"
#include "sys/win32/system_library.h"
#include "ui/win32/base_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before anything can load a DLL: the program's own folder may be a stick
    // anyone can write to.
    sys::win32::restrictLibrarySearchToSystemFolder();
    sys::win32::keepLateSystemLibrariesLoaded();
    try {
        return programs::windows::runProgram();
    } catch (const std::exception& failure) {
        ui::win32::reportUnexpectedFailure(&failure);
    } catch (...) {
        ui::win32::reportUnexpectedFailure(nullptr);
    }
    return 1;
}
