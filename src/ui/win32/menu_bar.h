#pragma once
#include <windows.h>

#include <map>
#include <vector>

#include "ui/controls.h"
#include "ui/win32/gdi_handles.h"

namespace ui::win32 {

// A form's main menu as a Win32 menu bar: the item tree with captions,
// separators and enabled states, and the way back from command ids and
// submenu handles to the model's items.
class MenuBar {
public:
    static constexpr UINT kFirstCommandId = 1000;

    // Empty when the form has no menu.
    explicit MenuBar(const std::vector<MenuItem*>& topLevel);

    // The bar, for SetMenu; it stays owned here.
    HMENU handle() const { return bar_.get(); }
    bool empty() const { return !bar_; }

    // The item a WM_COMMAND id stands for, or null.
    MenuItem* itemForCommand(UINT id) const;
    // The item whose submenu this is, or null.
    MenuItem* itemForSubmenu(HMENU submenu) const;

    // Mirrors the item's enabled state; true when it sits on the bar itself,
    // which then needs redrawing.
    bool updateEnabled(const MenuItem& item);

private:
    struct Place {
        HMENU parent;
        UINT position;
    };
    void append(HMENU parent, UINT position, MenuItem& item);

    UniqueMenu bar_;
    std::vector<MenuItem*> commands_;
    std::map<HMENU, MenuItem*> submenus_;
    std::map<const MenuItem*, Place> places_;
};

}  // namespace ui::win32
