#pragma once
#include <xcb/xcb.h>

#include <chrono>
#include <optional>

// Watches an X display's root window for top-level windows being mapped: the
// moment a window manager would put a client's window on the screen. Nothing
// is asked of the client, so every program is measured the same way.
class MapWatcher {
public:
    // The display in DISPLAY; throws when it cannot be reached.
    MapWatcher();
    ~MapWatcher();
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    // Throws away what arrived so far, for the next program's start.
    void forgetEarlierEvents();
    // When the next top-level window (not a menu or tooltip, which bypass
    // window managers) was mapped, at most until the deadline.
    std::optional<std::chrono::steady_clock::time_point> waitForMap(std::chrono::steady_clock::time_point deadline);

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};
