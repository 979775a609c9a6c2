#pragma once
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The items of a drop (files and folders, in the drop's order). A front-end
// whose system hands over a drop to be read (a Win32 HDROP) reads it only
// when a handler asks, so that a drop the window ignores is released unread.
class DroppedItems {
public:
    using Reader = std::function<std::vector<std::u16string>()>;

    // Items already known (a toolkit that delivers them read, a test).
    DroppedItems(std::vector<std::u16string> items);
    DroppedItems(std::initializer_list<std::u16string> items) : DroppedItems(std::vector<std::u16string>(items)) {}
    // Items read on first use, once.
    explicit DroppedItems(Reader reader);

    const std::vector<std::u16string>& read() const;
    bool wasRead() const { return items_.has_value(); }

private:
    Reader reader_;
    mutable std::optional<std::vector<std::u16string>> items_;
};

}  // namespace ui
