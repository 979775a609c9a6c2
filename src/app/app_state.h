#pragma once
#include <cstdint>
#include <string>

#include "sys/line_store.h"

namespace app {

// The main window's state for the whole run, in declaration order.
struct AppState {
    // The undo snapshot: the lines of the list file's text as last loaded or
    // saved. It shares the list box's text where the lines are the same.
    sys::LineStore savedList;
    std::u16string ownExePath;
    std::int32_t savedWidth = 0;    // the list file's width header as last read or written
    std::int32_t maxItemWidth = 0;  // the widest entry line, in pixels
    bool listModified = false;
    bool passwordChangePending = false;
};

}  // namespace app
