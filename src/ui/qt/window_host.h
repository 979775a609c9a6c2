#pragma once

namespace ui::qt {

class FormWindow;

// What a form window asks of the desktop that made it and keeps it in its
// registry; nothing more, so the window never needs the desktop itself.
class WindowHost {
public:
    // The window is going: the registry forgets it.
    virtual void detach(FormWindow& window) = 0;
    // The desktop session is ending: no box shows any more, and work in
    // flight is waited for no longer than a short grace from now.
    virtual void sessionEnded() = 0;

protected:
    ~WindowHost() = default;
};

}  // namespace ui::qt
