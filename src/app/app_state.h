#pragma once
#include <cstdint>
#include <string>

namespace app {

// The main window's state for the whole run, in declaration order.
struct AppState {
    std::string savedListText;  // the list file's text as last loaded or saved, Windows-1251: the undo snapshot
    std::u16string ownExePath;
    std::int32_t savedWidth = 0;    // the list file's width header as last read or written
    std::int32_t maxItemWidth = 0;  // the widest entry line, in pixels
    bool listModified = false;
    bool passwordChangePending = false;
};

}  // namespace app
