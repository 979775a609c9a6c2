/*
 * Builds the Windows program's objects on the stack and runs the message loop until it ends.
 * Declaration order matters: the form keeps references to the ports, so they are built before it
 * and destroyed after it.
 */
#include "programs/windows/program.h"

#include <windows.h>
#include <ole2.h>

#include <memory>

#include "app/main_window.h"
#include "app/settings.h"
#include "sys/win32/bcrypt_crypto.h"
#include "sys/win32/win32_file_system.h"
#include "ui/win32/common_controls.h"
#include "ui/win32/form_window.h"
#include "ui/win32/win32_desktop.h"

namespace programs::windows {
namespace {

// The shell's folder browser (new dialog style) and launches need OLE on this thread.
class OleScope {
public:
    // S_FALSE, for a thread already initialised, also counts as success and needs its matching
    // OleUninitialize; a failed call must not get one.
    OleScope() : initialised_(SUCCEEDED(::OleInitialize(nullptr))) {}
    ~OleScope() {
        if (initialised_) ::OleUninitialize();
    }
    OleScope(const OleScope&) = delete;
    OleScope& operator=(const OleScope&) = delete;

private:
    bool initialised_;
};

}  // namespace

int runProgram() {
    // Declared first so that OLE outlasts the desktop and the windows.
    OleScope ole;
    ui::win32::initCommonControls();

    sys::win32::Win32FileSystem files;
    sys::win32::BCryptCrypto crypto;
    ui::win32::Win32Desktop desktop;
    app::MainWindow form(app::Services{files, crypto, desktop, app::buildSettings()});
    const std::unique_ptr<ui::win32::FormWindow> window = desktop.createWindow(form);
    window->setEndsProgram(true);
    window->show();
    return desktop.runMessageLoop();
}

}  // namespace programs::windows
