/*
 * Builds the Win32 menu tree by recursion and records, for each item, the menu and position it
 * landed in. Leaves get consecutive command ids and submenus are keyed by handle, so messages can
 * be traced back to items. The maps hold plain pointers, so the items must outlive the bar.
 */
#include "ui/win32/menu_bar.h"

#include <string>

#include "sys/win32/wide.h"

namespace ui::win32 {
namespace {

// '&' would mark a mnemonic; the captions mean it literally.
std::wstring menuText(const std::u16string& caption) {
    std::wstring text;
    for (char16_t c : caption) {
        // "A & B" becomes "A && B", which Windows draws with a single ampersand.
        if (c == u'&') text += L'&';
        text += static_cast<wchar_t>(c);
    }
    return text;
}

UINT enabledFlag(const MenuItem& item) { return item.enabled() ? MF_ENABLED : MF_GRAYED; }

}  // namespace

MenuBar::MenuBar(const std::vector<MenuItem*>& topLevel) {
    if (topLevel.empty()) return;
    bar_.reset(::CreateMenu());
    UINT position = 0;
    for (MenuItem* item : topLevel) append(bar_.get(), position++, *item);
}

void MenuBar::append(HMENU parent, UINT position, MenuItem& item) {
    // Separators are recorded too, since they take up a position.
    places_[&item] = Place{parent, position};
    if (item.isSeparator()) {
        ::AppendMenuW(parent, MF_SEPARATOR, 0, nullptr);
        return;
    }
    const std::wstring text = menuText(item.caption());
    if (item.children().empty()) {
        // The id is the index in commands_ plus 1000, so the third leaf gets 1002; itemForCommand
        // reverses this.
        const UINT id = kFirstCommandId + static_cast<UINT>(commands_.size());
        commands_.push_back(&item);
        ::AppendMenuW(parent, MF_STRING | enabledFlag(item), id, text.c_str());
        return;
    }
    // Held by this scope while the children are added, so an exception on the way still destroys
    // it.
    UniqueMenu submenu(::CreatePopupMenu());
    UINT childPosition = 0;
    for (MenuItem* child : item.children()) append(submenu.get(), childPosition++, *child);
    submenus_[submenu.get()] = &item;
    // From here the parent menu owns the submenu and destroys it with itself.
    HMENU owned = submenu.release();
    ::AppendMenuW(parent, MF_POPUP | MF_STRING | enabledFlag(item), reinterpret_cast<UINT_PTR>(owned), text.c_str());
}

MenuItem* MenuBar::itemForCommand(UINT id) const {
    if (id < kFirstCommandId || id - kFirstCommandId >= commands_.size()) return nullptr;
    return commands_[id - kFirstCommandId];
}

MenuItem* MenuBar::itemForSubmenu(HMENU submenu) const {
    auto it = submenus_.find(submenu);
    return it == submenus_.end() ? nullptr : it->second;
}

bool MenuBar::updateEnabled(const MenuItem& item) {
    auto it = places_.find(&item);
    // An item that was never appended changes nothing and asks for no redraw.
    if (it == places_.end()) return false;
    ::EnableMenuItem(it->second.parent, it->second.position, MF_BYPOSITION | enabledFlag(item));
    return it->second.parent == bar_.get();
}

}  // namespace ui::win32
