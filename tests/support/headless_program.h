#pragma once
#include <memory>
#include <string>

#include "app/main_window.h"
#include "app/settings.h"
#include "sys/crypto.h"
#include "sys/file_system.h"
#include "ui/headless/headless_desktop.h"
#include "ui/headless/headless_window.h"

namespace support {

// The build's scramble key and site, with few PBKDF2 rounds for new password
// files, so that a login costs next to nothing.
app::Settings quickSettings();

// The program as a user meets it, on the headless front-end: the main window
// over the ports a test chooses, created, shown and closed as often as the
// test likes, with time that passes only when told. The unit tests, the
// benchmarks and the scenario runner all assemble it here.
class HeadlessProgram {
public:
    HeadlessProgram(sys::FileSystem& files, sys::Crypto& crypto, app::Settings settings = quickSettings());
    // With a desktop of the test's own (one that counts activations, say).
    HeadlessProgram(sys::FileSystem& files, sys::Crypto& crypto, ui::headless::HeadlessDesktop& desktop,
                    app::Settings settings = quickSettings());
    ~HeadlessProgram();
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    // Creates the main window (its creation handler reads the current
    // directory then) without showing it.
    app::MainWindow& create();
    // Creates the main window and shows it.
    app::MainWindow& start();
    // The close box; once the window has closed, it is gone.
    void close();
    // The program ends at once, as a killed process: no handler runs and
    // nothing is saved; what the system would let go of (a lock) goes.
    void kill();
    // The desktop session ends; the program ends with it.
    void endSession();
    // Lets go of a window that has closed itself (the Exit command).
    void releaseIfClosed();
    // Whether a main window exists and has not closed.
    bool running() const;
    bool created() const { return form_ != nullptr; }

    // Lets the prompt time pass, types the password and presses Enter.
    void logIn(const std::u16string& password);

    app::MainWindow& form() const { return *form_; }
    ui::headless::HeadlessWindow& window() const { return *window_; }
    ui::headless::HeadlessDesktop& desktop() const { return desktop_; }
    ui::headless::VirtualClock& clock() { return clock_; }
    const app::Settings& settings() const { return settings_; }

private:
    sys::FileSystem& files_;
    sys::Crypto& crypto_;
    std::unique_ptr<ui::headless::HeadlessDesktop> ownDesktop_;
    ui::headless::HeadlessDesktop& desktop_;
    app::Settings settings_;
    ui::headless::VirtualClock clock_;
    std::unique_ptr<app::MainWindow> form_;
    std::unique_ptr<ui::headless::HeadlessWindow> window_;
};

}  // namespace support
