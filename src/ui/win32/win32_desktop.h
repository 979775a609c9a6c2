#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "ui/desktop.h"
#include "ui/win32/form_window.h"
#include "ui/win32/window_host.h"
#include "ui/work_thread.h"

namespace ui::win32 {

// The desktop of the Win32 front-end: message boxes, the shell's folder
// browser and file dialog, the shell's "open", the cursor, modal forms, and
// the message loop that gives every key-down to its form first. It makes
// every form window and keeps the registry of those that live.
class Win32Desktop : public Desktop, private WindowHost {
public:
    // Once the session has ended no box shows: it would hold the end up,
    // with no one to read it. A question then answers No.
    void showMessage(const std::u16string& text) override;
    void showError(const std::u16string& text) override;
    bool askYesNo(const std::u16string& text) override;
    std::optional<std::u16string> browseForFolder(const std::u16string& title) override;
    std::optional<std::vector<std::u16string>> chooseFiles() override;
    // The system's dialogs leave out what its SYSTEM and HIDDEN attributes hide.
    void keepOutOfDialogs(const std::u16string&) override {}
    void openPath(const std::u16string& path, const std::u16string& failureReport) override;
    void openUrl(const std::u16string& url) override;
    void setCursor(Cursor cursor) override;
    Cursor cursor() const override { return cursor_; }
    void showModal(Form& form) override;
    void close(Form& form) override;
    void activate(Form& form) override;
    void setDropAcceptance(Form& form, bool accept) override;
    // The work runs on a thread of its own while this thread keeps handling
    // the windows' messages, so that they paint, move and resize and the
    // system never takes the program for hung. Keys, mouse clicks and the
    // menu bar's clicks are dropped meanwhile; a close request waits for the
    // form's busy period to end (FormWindow), and so does the session's end.
    // Work that is not done within kSessionEndGrace of the session's end is
    // abandoned with the process, once the form's session end has run (it
    // saves only what it safely can beside the work).
    void runOffWindowThread(Form& form, const std::function<void()>& work) override;

    // What ends the process when work is abandoned; tests put a stand-in here.
    void setWorkAbandonment(std::function<void()> abandon) { abandonWork_ = std::move(abandon); }

    // A window for the form, known to the desktop for as long as it lives.
    // owner: the window a modal form belongs to.
    std::unique_ptr<FormWindow> createWindow(Form& form, HWND owner = nullptr);
    FormWindow* windowFor(const Form& form) const;

    // Runs the message loop until the program's end; answers the exit code.
    int runMessageLoop();
    // What the desktop does with a message before the window it is for sees
    // it, as a dialog's loop does: every key-down goes to its form first, and
    // a Tab the form leaves alone moves the focus along the tab order. True
    // when the message was taken: nobody else gets it.
    bool preTranslate(const MSG& message);
    // Gives a key-down to the form of the window it is for, before the
    // control sees it (the form's shortcut hook): true when the form took it.
    bool routeKey(const MSG& message);

private:
    void detach(FormWindow& window) override;
    void sessionEnded() override;
    void waitForWorkInFlight() override;
    // Past the grace: the form's session end, then the end of the process.
    void abandonWorkInFlight();

    // The main window: owner of the shell's dialogs and launches.
    HWND mainWindow() const;
    // The window a message box belongs to: the newest one that takes input.
    HWND activeFormWindow() const;
    // The live form window a message is for: that of its top-level window.
    FormWindow* formWindowOf(HWND window) const;
    bool moveFocusByTab(const MSG& message);
    // Handles one message; gives the exit code once the quit message came.
    std::optional<int> pumpOne();

    std::vector<FormWindow*> windows_;
    Cursor cursor_ = Cursor::Default;
    bool sessionEnded_ = false;
    std::chrono::steady_clock::time_point graceEnds_{};  // once the session has ended
    // The work in flight, while runOffWindowThread waits for it.
    struct WorkInFlight {
        Form& form;
        WorkThread& thread;
        bool abandoned = false;
    };
    WorkInFlight* inFlight_ = nullptr;
    std::function<void()> abandonWork_ = abandonWorkAndEnd;
};

}  // namespace ui::win32
