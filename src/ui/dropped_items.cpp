/*
 * Keeps a drop's list once obtained, so later reads return the same vector.
 */
#include "ui/dropped_items.h"

namespace ui {

DroppedItems::DroppedItems(std::vector<std::u16string> items) : items_(std::move(items)) {}

DroppedItems::DroppedItems(Reader reader) : reader_(std::move(reader)) {}

const std::vector<std::u16string>& DroppedItems::read() const {
    // A reader that throws leaves nothing stored, so the next read calls it again.
    if (!items_) items_ = reader_ ? reader_() : std::vector<std::u16string>{};
    return *items_;
}

}  // namespace ui
