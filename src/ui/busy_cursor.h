#pragma once
#include "ui/desktop.h"

namespace ui {

// Shows the hourglass for the guard's lifetime and puts back the cursor that
// was showing before, however the work ends.
class BusyCursor {
public:
    explicit BusyCursor(ui::Desktop& desktop) : desktop_(desktop), previous_(desktop.cursor()) {
        desktop_.setCursor(ui::Cursor::Hourglass);
    }
    ~BusyCursor() { desktop_.setCursor(previous_); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    ui::Desktop& desktop_;
    ui::Cursor previous_;
};

}  // namespace ui
