#pragma once
#include "ui/desktop.h"

namespace access_control {

// The hourglass for as long as it lives, whichever way the scope is left.
class BusyCursor {
public:
    explicit BusyCursor(ui::Desktop& desktop) : desktop_(desktop) { desktop_.setCursor(ui::Cursor::Hourglass); }
    ~BusyCursor() { desktop_.setCursor(ui::Cursor::Default); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    ui::Desktop& desktop_;
};

}  // namespace access_control
