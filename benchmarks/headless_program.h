#pragma once
#include <string>

#include "app/main_window.h"
#include "app/settings.h"
#include "ui/headless/headless_desktop.h"
#include "ui/headless/headless_window.h"
#include "file_system_at.h"
#include "trivial_crypto.h"

namespace bench {

// The program as the scenario runner drives it: the main window on the
// headless front-end, the real disk, and a key derivation that costs nothing
// so that the list work is what gets measured.
class HeadlessProgram {
public:
    explicit HeadlessProgram(const std::u16string& workDir);

    // Shows the window, lets the prompt time pass and logs in: the list file
    // is loaded and reconciled with the disk.
    void login();

    app::TForm1& form() { return form_; }
    ui::headless::HeadlessDesktop& desktop() { return desktop_; }

private:
    support::FileSystemAt files_;
    support::TrivialCrypto crypto_;
    ui::headless::HeadlessDesktop desktop_;
    app::Settings settings_;
    app::TForm1 form_;
    ui::headless::VirtualClock clock_;
    ui::headless::HeadlessWindow window_;
};

}  // namespace bench
