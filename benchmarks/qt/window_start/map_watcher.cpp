#include "map_watcher.h"

#include <poll.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

MapWatcher::MapWatcher() {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot connect to the X display in DISPLAY");
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    root_ = screens.data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    const xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error{xcb_request_check(connection_, selected),
                                                                         &std::free}) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot watch the root window (a window manager may hold its redirection)");
    }
}

MapWatcher::~MapWatcher() { xcb_disconnect(connection_); }

void MapWatcher::forgetEarlierEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
}

std::optional<std::chrono::steady_clock::time_point> MapWatcher::waitForMap(
    std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{raw, &std::free};
            if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(raw);
            if (map->event == root_ && !map->override_redirect) return std::chrono::steady_clock::now();
        }
        if (xcb_connection_has_error(connection_)) throw std::runtime_error("the X display went away");
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd display{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&display, 1, static_cast<int>(left.count()));
    }
}
