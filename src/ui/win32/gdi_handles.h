/*
 * Supplies the traits that tell UniqueHandle which value means empty and which call frees each
 * kind of handle, plus two scope guards for painting. DestroyMenu also destroys attached submenus,
 * so a submenu must have one owner at a time.
 */
#pragma once
#include <windows.h>

#include "sys/win32/unique_handle.h"
#include "ui/design_types.h"

// Owning handles for the user-interface objects the front-end creates.
// Shared system objects (stock fonts, system cursors) are never wrapped.
namespace ui::win32 {

template <class T>
struct GdiObjectTraits {
    using Handle = T;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { ::DeleteObject(handle); }
};
using UniqueFont = sys::win32::UniqueHandle<GdiObjectTraits<HFONT>>;
using UniqueBrush = sys::win32::UniqueHandle<GdiObjectTraits<HBRUSH>>;

struct MenuTraits {
    using Handle = HMENU;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { ::DestroyMenu(handle); }
};
using UniqueMenu = sys::win32::UniqueHandle<MenuTraits>;

struct IconTraits {
    using Handle = HICON;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { ::DestroyIcon(handle); }
};
using UniqueIcon = sys::win32::UniqueHandle<IconTraits>;

// For contexts made by CreateCompatibleDC or CreateDC; one from GetDC goes back through ReleaseDC
// instead.
struct MemoryDcTraits {
    using Handle = HDC;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { ::DeleteDC(handle); }
};
using UniqueMemoryDc = sys::win32::UniqueHandle<MemoryDcTraits>;

// Selects an object into a device context for one scope.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
    // Puts the former object back, because GDI does not delete a font or brush still selected into
    // a context. The guard must therefore end before the object's owner does.
    ~SelectedObject() { ::SelectObject(dc_, old_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// BeginPaint and EndPaint around one WM_PAINT.
class PaintScope {
public:
    // BeginPaint validates the update region; without it WM_PAINT would keep coming.
    explicit PaintScope(HWND window) : window_(window) { dc_ = ::BeginPaint(window, &paint_); }
    ~PaintScope() { ::EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// COLORREF keeps red in the low byte: red 255, green 128, blue 0 gives 0x000080FF.
inline COLORREF colourRef(const ui::Colour& colour) { return RGB(colour.red, colour.green, colour.blue); }

}  // namespace ui::win32
