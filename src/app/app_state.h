#pragma once
#include <cstdint>
#include <string>

namespace app {

// The main window's state for the whole run, in declaration order.
struct AppState {
    std::u16string SavedListText;  // the list text as last loaded or saved: the undo snapshot
    std::u16string OwnExePath;
    std::int32_t SavedWidth = 0;    // the list file's width header as last read or written
    std::int32_t MaxItemWidth = 0;  // the widest entry line, in pixels
    bool ListModified = false;
    bool PasswordChangePending = false;
};

}  // namespace app
