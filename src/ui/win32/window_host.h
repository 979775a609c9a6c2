#pragma once
#include "ui/design_types.h"

namespace ui::win32 {

class FormWindow;

// What a form window asks of the desktop that made it and keeps it in its
// registry; nothing more, so the window never needs the desktop itself.
class WindowHost {
public:
    // The screen cursor the program asked for last.
    virtual Cursor cursor() const = 0;
    // The window is going: the registry forgets it.
    virtual void detach(FormWindow& window) = 0;
    // The desktop session is ending: no box shows any more, and work in
    // flight is waited for no longer than a short grace from now.
    virtual void sessionEnded() = 0;
    // Waits for the work in flight, if any, to end, within what is left of
    // the grace; past it, the form's session end runs and the work is
    // abandoned with the process.
    virtual void waitForWorkInFlight() = 0;

protected:
    ~WindowHost() = default;
};

}  // namespace ui::win32
