// Mirroring what the form reports into its windows.
#include "ui/win32/form_window.h"

#include <utility>

#include "sys/secure_wipe.h"
#include "sys/win32/wide.h"
#include "ui/win32/fonts.h"
#include "ui/win32/window_text.h"

namespace ui::win32 {
namespace {

// Past this many line changes in one handler the list box is filled anew
// once the handler is done: cheaper than deleting lines one by one from a
// long list (each deletion moves every line after it).
constexpr int kMaxIncrementalListChanges = 256;

}  // namespace

void FormWindow::changed(const Change& change) {
    if (!hwnd_) return;
    if (change.property == Property::Enabled && change.menuItem) {
        if (menu_ && menu_->updateEnabled(*change.menuItem)) ::DrawMenuBar(hwnd_);
        return;
    }
    if (change.property == Property::TimerState && change.timer) {
        const auto& timers = form_.timers();
        for (std::size_t i = 0; i < timers.size(); ++i) {
            if (timers[i] != change.timer) continue;
            if (change.timer->enabled())
                ::SetTimer(hwnd_, timerId(i), static_cast<UINT>(change.timer->intervalMs()), nullptr);
            else
                ::KillTimer(hwnd_, timerId(i));
        }
        return;
    }
    if (change.property == Property::Focus) {
        mirrorFocus();
        return;
    }
    if (change.property == Property::Busy) {
        if (form_.busy()) return;
        const bool outer = std::exchange(discardingInput_, true);
        discardQueuedInput();
        discardingInput_ = outer;
        // Once the handler that was busy has returned.
        if (sessionEnd_ == SessionEnd::Pending)
            ::PostMessageW(hwnd_, kEndSessionWhenIdle, 0, 0);
        else if (closeWhenIdle_)
            ::PostMessageW(hwnd_, kCloseWhenIdle, 0, 0);
        return;
    }
    if (ControlView* view = viewFor(change.control)) mirrorControl(*view, change.property, change.index);
}

void FormWindow::mirrorControl(ControlView& view, Property property, int index) {
    Control& control = *view.control;
    switch (property) {
        case Property::Visible:
            ::ShowWindow(view.window, control.visible() ? SW_SHOWNA : SW_HIDE);
            // A control given the focus while hidden takes it as it shows.
            if (control.visible() && control.contains(form_.focused())) mirrorFocus();
            return;
        case Property::Caption: ::InvalidateRect(view.window, nullptr, TRUE); return;
        case Property::Bevel:
            // Drawn at once: a command that runs next (and shows a message
            // box) must find the button already drawn released.
            ::RedrawWindow(view.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            return;
        case Property::Text:
            if (control.kind() == ControlKind::Edit) mirrorEditText(view, static_cast<Edit&>(control));
            return;
        case Property::ReadOnly:
            if (control.kind() == ControlKind::Edit)
                ::SendMessageW(view.window, EM_SETREADONLY, static_cast<Edit&>(control).readOnly() ? TRUE : FALSE, 0);
            return;
        case Property::PasswordChar:
            if (control.kind() != ControlKind::Edit) return;
            ::SendMessageW(view.window, EM_SETPASSWORDCHAR, static_cast<Edit&>(control).passwordChar(), 0);
            ::InvalidateRect(view.window, nullptr, TRUE);
            return;
        case Property::FontSize: applyFont(view); return;
        default:
            if (control.kind() == ControlKind::ListBox)
                mirrorList(view, static_cast<ListBox&>(control), property, index);
            return;
    }
}

// The field may hold a password. What it shows is read into a string that is
// wiped after the comparison; before the control takes a new text, its old one
// is overwritten in place (a text of the same length reuses the control's
// storage) and its undo buffer emptied.
void FormWindow::mirrorEditText(ControlView& view, const Edit& edit) {
    std::u16string shown = windowText(view.window);
    const bool typedByTheUser = shown == edit.text();
    const std::size_t shownLength = shown.size();
    sys::secureWipeStorage(shown);
    if (typedByTheUser) return;  // keep the caret where it is
    syncingText_ = true;
    if (shownLength > 0) {
        const std::u16string blank(shownLength, u' ');
        ::SetWindowTextW(view.window, sys::win32::wide(blank));
    }
    ::SetWindowTextW(view.window, sys::win32::wide(edit.text()));
    ::SendMessageW(view.window, EM_EMPTYUNDOBUFFER, 0, 0);
    syncingText_ = false;
}

void FormWindow::mirrorList(ControlView& view, ListBox& list, Property property, int index) {
    HWND window = view.window;
    switch (property) {
        case Property::LinesReset: fillList(view, list); return;
        case Property::Selection:
            ::SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(list.selectedIndex()), 0);
            return;
        case Property::HorizontalExtent:
            ::SendMessageW(window, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(scaled(list.horizontalExtent(), dpi_)),
                           0);
            return;
        case Property::LineInserted:
        case Property::LineRemoved:
        case Property::LineReplaced: break;
        default: return;
    }
    if (view.rebuildPending) return;
    if (!view.redrawSuspended) {
        ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
        view.redrawSuspended = true;
    }
    if (!redrawResumePosted_) redrawResumePosted_ = ::PostMessageW(hwnd_, kResumeListRedraw, 0, 0) != 0;
    if (++view.batchedChanges > kMaxIncrementalListChanges) {
        view.rebuildPending = true;
        return;
    }
    if (property != Property::LineInserted) ::SendMessageW(window, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    if (property != Property::LineRemoved) {
        std::u16string line(list.line(index));
        ::SendMessageW(window, LB_INSERTSTRING, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(sys::win32::wide(line)));
    }
    if (::SendMessageW(window, LB_GETCURSEL, 0, 0) != list.selectedIndex())
        ::SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(list.selectedIndex()), 0);
}

void FormWindow::fillList(ControlView& view, const ListBox& list) {
    HWND window = view.window;
    ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(window, LB_RESETCONTENT, 0, 0);
    const sys::LineStore& lines = list.lines();
    ::SendMessageW(window, LB_INITSTORAGE, static_cast<WPARAM>(list.count()),
                   static_cast<LPARAM>((lines.unitCount() + lines.size()) * sizeof(wchar_t)));
    // The list box takes text that ends in a NUL: each line passes through one buffer.
    std::u16string line;
    for (const std::u16string_view stored : lines) {
        line.assign(stored);
        ::SendMessageW(window, LB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(reinterpret_cast<const wchar_t*>(line.c_str())));
    }
    ::SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(list.selectedIndex()), 0);
    ::SendMessageW(window, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(scaled(list.horizontalExtent(), dpi_)), 0);
    view.rebuildPending = false;
    view.batchedChanges = 0;
    if (view.redrawSuspended) return;  // drawn when the batch ends
    ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

void FormWindow::resumeListRedraw() {
    redrawResumePosted_ = false;
    for (ControlView& view : views_) {
        if (!view.redrawSuspended) continue;
        if (view.rebuildPending) fillList(view, static_cast<const ListBox&>(*view.control));
        view.redrawSuspended = false;
        view.batchedChanges = 0;
        ::SendMessageW(view.window, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(view.window, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
    }
}

void FormWindow::applyFont(ControlView& view) {
    const Control& control = *view.control;
    int points = 0;
    if (control.kind() == ControlKind::Edit) points = static_cast<const Edit&>(control).fontSizePoints();
    UniqueFont font = createFont(control.font, dpi_, points);
    if (view.panel) {
        view.font = std::move(font);
        view.panel->refresh();
        return;
    }
    ::SendMessageW(view.window, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    view.font = std::move(font);  // the old font goes only once the control no longer uses it
}

// Keys and clicks made while the form was busy were aimed at a window that
// has changed since: they are taken off the queue unplayed, those of the
// frame (menu bar, close box) too. Mouse moves stay: they command nothing, and
// the system makes a fresh one whenever it is asked for one. Only what was
// queued before now goes, so that the loop ends whatever the system adds.
// A drop queued meanwhile goes too, its memory given back.
void FormWindow::discardQueuedInput() {
    struct Range {
        UINT first;
        UINT last;
    };
    static constexpr Range kInput[] = {
        {WM_KEYFIRST, WM_KEYLAST},
        {WM_LBUTTONDOWN, WM_MOUSELAST},
        {WM_NCLBUTTONDOWN, WM_NCXBUTTONDBLCLK},
    };
    // Now by the queue's own clock: a message posted now is stamped later
    // than anything queued before it. GetTickCount alone can lag that stamp
    // (Wine reads it from a copy the server refreshes), which would let a
    // drop posted a moment ago through.
    DWORD now = ::GetTickCount();
    MSG clock;
    if (::PostMessageW(hwnd_, kQueueClock, 0, 0) &&
        ::PeekMessageW(&clock, hwnd_, kQueueClock, kQueueClock, PM_REMOVE | PM_NOYIELD) &&
        static_cast<LONG>(clock.time - now) > 0)
        now = clock.time;
    for (const Range& range : kInput) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, range.first, range.last, PM_NOREMOVE | PM_NOYIELD) &&
               static_cast<LONG>(message.time - now) <= 0)
            ::PeekMessageW(&message, message.hwnd, message.message, message.message, PM_REMOVE | PM_NOYIELD);
    }
    MSG drop;
    while (::PeekMessageW(&drop, hwnd_, WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE | PM_NOYIELD) &&
           static_cast<LONG>(drop.time - now) <= 0) {
        ::PeekMessageW(&drop, hwnd_, WM_DROPFILES, WM_DROPFILES, PM_REMOVE | PM_NOYIELD);
        ::DragFinish(reinterpret_cast<HDROP>(drop.wParam));
    }
}

// The keyboard focus follows the form's focused control. With none (or one
// that cannot be seen) the window itself holds it: keys still reach the form,
// and no control the form did not name receives them.
void FormWindow::mirrorFocus() {
    if (::GetActiveWindow() != hwnd_) return;  // passed on when the window is next activated
    const Control* focused = form_.focused();
    HWND target = focused && focused->showing() ? controlWindow(*focused) : nullptr;
    if (!target) target = hwnd_;
    if (::GetFocus() == target) return;
    mirroringFocus_ = true;
    ::SetFocus(target);
    mirroringFocus_ = false;
}

int FormWindow::measureText(const ListBox& list, std::u16string_view text, int pointSize) {
    if (!measureDc_) measureDc_.reset(::CreateCompatibleDC(nullptr));
    if (pointSize != measureFontPoints_) {
        // No canvas size yet: the list box's own font, at design size.
        measureFont_ = pointSize > 0 ? createInterfaceFont(pointSize) : createFont(list.font, 96);
        measureFontPoints_ = pointSize;
    }
    SelectedObject font(measureDc_.get(), measureFont_.get());
    SIZE extent{};
    ::GetTextExtentPoint32W(measureDc_.get(), reinterpret_cast<const wchar_t*>(text.data()),
                            static_cast<int>(text.size()), &extent);
    return extent.cx;
}

}  // namespace ui::win32
