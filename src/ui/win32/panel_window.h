#pragma once
#include <windows.h>

#include "ui/controls.h"
#include "ui/win32/accessible_object.h"
#include "ui/win32/base_window.h"
#include "ui/win32/gdi_handles.h"
#include "ui/win32/scaling.h"

namespace ui::win32 {

// What a panel asks of the window it lies in.
class PanelHost {
public:
    virtual ~PanelHost() = default;
    // Notifications and colour requests from the panel's own children
    // (WM_COMMAND, WM_CTLCOLOR...), which the system sends to the panel.
    virtual LRESULT childMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual HFONT fontFor(const Control& control) const = 0;
    virtual int dpi() const = 0;
    // While the hourglass is up no other cursor shows.
    virtual bool hourglassShown() const = 0;
};

// A ui::Panel as a window of its own, drawn by itself: a face of the panel's
// colour, the outer and inner bevels, the caption centred. Mouse buttons go
// to the model as they are pressed (a double-click's second press too) and
// released; the model decides what is a click. Assistive technology sees a
// panel used as a button as a push button named by the caption, described by
// the hint, whose default action clicks it; any other panel as a pane.
class PanelWindow : public BaseWindow<PanelWindow> {
public:
    static constexpr const wchar_t* kClassName = L"Deduvuvu.Panel";
    static void registerClass();

    PanelWindow(Panel& panel, PanelHost& host, HWND parent, Rect bounds, int id);
    ~PanelWindow();

    Panel& panel() const { return panel_; }
    // The colour changed with the DPI or the design: repaint.
    void refresh() { ::InvalidateRect(hwnd_, nullptr, TRUE); }

    // Posted by assistive technology's default action: the panel's click.
    static constexpr UINT kPressMessage = WM_APP + 1;

private:
    friend class BaseWindow<PanelWindow>;
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    AccessibleDescription accessibleDescription() const;

    void paint();
    void buttonDown(MouseButton button, bool secondOfDoubleClick);
    void buttonUp(MouseButton button, LPARAM position);
    void captureLost();
    bool setCursor(LPARAM hitTest);

    Panel& panel_;
    PanelHost& host_;
    UniqueBrush face_;
    bool releasingCapture_ = false;  // our own release of the mouse, not a loss
};

}  // namespace ui::win32
