#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/design_types.h"

namespace ui {

class Form;

// What the program asks of the desktop beyond its own controls. Every
// dialog is modal; each call returns when the user has answered.
class Desktop {
public:
    virtual ~Desktop() = default;

    // A plain message box with an OK button.
    virtual void showMessage(const std::u16string& text) = 0;
    // The standard error report: an error box with the failure's text.
    virtual void showError(const std::u16string& text) = 0;
    // A question box with the buttons Yes and No, No the default (what Enter
    // and closing the box answer): true for Yes.
    virtual bool askYesNo(const std::u16string& text) = 0;

    // The folder browser: only file-system folders, no new-folder button.
    virtual std::optional<std::u16string> browseForFolder(const std::u16string& title) = 0;
    // The file-open dialog with multiple selection, in the dialog's order.
    virtual std::optional<std::vector<std::u16string>> chooseFiles() = 0;
    // Both dialogs list nothing the desktop hides, and never this item (the
    // program's own data), whatever it reads.
    virtual void keepOutOfDialogs(const std::u16string& path) = 0;

    // Hands a local path (file or folder) to the desktop's default handler.
    // When no program could open it (none is set for its type, or the one
    // set could not start), `failureReport` is shown as the standard error
    // report, at once or as soon as that is known. A system whose shell says
    // so itself, over the window, shows its own message instead.
    virtual void openPath(const std::u16string& path, const std::u16string& failureReport) = 0;
    // Hands a web address to the desktop's default handler.
    virtual void openUrl(const std::u16string& url) = 0;

    virtual void setCursor(Cursor cursor) = 0;
    virtual Cursor cursor() const = 0;

    // Shows another form modally; returns once it has closed.
    virtual void showModal(Form& form) = 0;
    // The ordinary close of a form (close box, Alt+F4, a menu command).
    virtual void close(Form& form) = 0;
    // Brings the form's window to the front and gives it the input focus.
    virtual void activate(Form& form) = 0;

    // Whether files and folders dropped on the form are delivered to it.
    virtual void setDropAcceptance(Form& form, bool accept) = 0;

    // Runs work on another thread and returns once it has ended, throwing
    // what it threw. Called in a busy period of the form, whose windows keep
    // painting, moving and resizing meanwhile; the user's keys, clicks and
    // drops are dropped, and a close request waits for the period's end.
    // The work must not touch the windows or their form.
    virtual void runOffWindowThread(Form& form, const std::function<void()>& work) = 0;
};

}  // namespace ui
