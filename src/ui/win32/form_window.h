#pragma once
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/win32/base_window.h"
#include "ui/win32/gdi_handles.h"
#include "ui/win32/menu_bar.h"
#include "ui/win32/panel_window.h"
#include "ui/win32/scaling.h"
#include "ui/win32/window_host.h"

namespace ui::win32 {

// The Win32 window of a ui::Form, built generically from its design: the
// controls in creation order with their parents, bounds, anchors, colours,
// fonts, bevels, captions and hints, the menu tree and the timers. It mirrors
// every change the form reports and feeds the user's actions back through
// the model's entry points.
class FormWindow : public BaseWindow<FormWindow>, public FormObserver, public PanelHost {
public:
    static constexpr const wchar_t* kClassName = L"Deduvuvu.Form";
    static void registerClass();

    // Posted by the window to itself: the handler that changed its list
    // boxes is done, they may redraw.
    static constexpr UINT kResumeListRedraw = WM_APP + 1;
    // Posted by the window to itself: a close asked for while the form was
    // busy may be acted on now, if nothing holds the window any more.
    static constexpr UINT kCloseWhenIdle = WM_APP + 2;
    // Posted to itself and taken back at once: its stamp is the queue's "now".
    static constexpr UINT kQueueClock = WM_APP + 3;
    // Posted by the window to itself: the session ended while the form was
    // busy, and that work is done; the close's save may run now.
    static constexpr UINT kEndSessionWhenIdle = WM_APP + 4;
    // The id of the window's system timer for the form's timer at this index.
    static constexpr UINT_PTR timerId(std::size_t index) { return index + 1; }

    // Creates the window, hidden, with its controls and menu; the form's
    // timers start counting now. owner: the window a modal form belongs to.
    // A desktop makes its windows (Win32Desktop::createWindow) and is their host.
    FormWindow(Form& form, WindowHost& host, HWND owner);
    ~FormWindow() override;

    Form& form() const { return form_; }
    HWND owner() const { return owner_; }

    // Centres the window on its screen, runs the form's show event, then
    // displays it.
    void show();
    // Destroying this window ends the message loop; the end of the desktop
    // session (log-off, shutdown) ends it as well, after the form's close
    // handling has run.
    void setEndsProgram(bool endsProgram) { endsProgram_ = endsProgram; }
    // The ordinary close, asked for from inside a handler: it runs when the
    // handler is done, so no handler outlives its window.
    void closeLater();
    void setDropAcceptance(bool accept);

    // A message the front-end gets first; true when it was handled (result set).
    using MessageHook = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;
    void setMessageHook(MessageHook hook) { hook_ = std::move(hook); }

    // The window of a control; null for one this form does not have.
    HWND controlWindow(const Control& control) const;

    // Tab (backward: Shift+Tab) pressed and left alone by the form: the focus
    // moves along the form's tab order.
    void moveFocusByTab(bool backward);

    void changed(const Change& change) override;

    LRESULT childMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HFONT fontFor(const Control& control) const override;
    int dpi() const override { return dpi_; }
    bool hourglassShown() const override;

private:
    friend class BaseWindow<FormWindow>;

    struct ControlView {
        Control* control = nullptr;
        // The control's window. Child windows go with their parent, so this
        // handle is not owned; a panel's window is owned by its PanelWindow.
        HWND window = nullptr;
        std::unique_ptr<PanelWindow> panel;
        UniqueFont font;
        UniqueBrush brush;
        Rect current;  // laid out, in screen pixels, relative to the parent
        // A list box batches the changes of one handler, redrawing once after it.
        bool redrawSuspended = false;
        int batchedChanges = 0;
        bool rebuildPending = false;
    };

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Building.
    void build();
    void createControls();
    void createControl(ControlView& view, HWND parent);
    void describeForAssistiveTechnology(const ControlView& view);
    void createTooltips();
    void startTimers();
    void applyIcon();
    void placeCentred();
    Size designClientSize() const;

    // Messages.
    void layout();
    void onCommand(WPARAM wParam, LPARAM lParam);
    LRESULT onControlColour(WPARAM wParam, LPARAM lParam);
    void onTimer(UINT_PTR id);
    void onDropFiles(HDROP drop);
    void onClose();
    void closeIfIdle();
    void onSessionEnding();
    void finishSessionEnding();
    void onSessionEnd();
    void onDpiChanged(int dpi, const RECT& suggested);
    void onMinMaxInfo(MINMAXINFO& info) const;
    bool onSetCursor(HWND under, LPARAM hitTest);
    void onFocusTaken(ControlView& view);

    // Mirroring the model.
    void mirrorControl(ControlView& view, Property property, int index);
    void mirrorEditText(ControlView& view, const Edit& edit);
    void mirrorList(ControlView& view, ListBox& list, Property property, int index);
    void discardQueuedInput();
    void fillList(ControlView& view, const ListBox& list);
    void resumeListRedraw();
    void applyFont(ControlView& view);
    void mirrorFocus();
    int measureText(const ListBox& list, std::u16string_view text, int pointSize);

    ControlView* viewFor(const Control* control);
    const ControlView* viewFor(const Control* control) const;
    ControlView* viewFor(HWND window);

    Form& form_;
    WindowHost& host_;
    HWND owner_;
    int dpi_ = 96;
    bool endsProgram_ = false;
    // The session's end: none, waiting for the busy period to end, or the
    // close's save made.
    enum class SessionEnd { None, Pending, Saved };
    SessionEnd sessionEnd_ = SessionEnd::None;
    // Queued input is being thrown away at a busy period's end: the handler
    // that was busy has not taken its results in yet.
    bool discardingInput_ = false;
    // A close request came while the form was busy: it is acted on once the
    // busy period is over and no modal window holds this one disabled.
    bool closeWhenIdle_ = false;
    bool shown_ = false;
    bool syncingText_ = false;
    bool mirroringFocus_ = false;
    bool redrawResumePosted_ = false;
    UniqueBrush background_;
    UniqueIcon bigIcon_;
    UniqueIcon smallIcon_;
    std::unique_ptr<MenuBar> menu_;
    std::vector<ControlView> views_;
    HWND tooltip_ = nullptr;  // owned by this window: the system destroys it with it
    MessageHook hook_;
    // The canvas that list boxes measure their lines on.
    UniqueMemoryDc measureDc_;
    UniqueFont measureFont_;
    int measureFontPoints_ = -1;
};

}  // namespace ui::win32
