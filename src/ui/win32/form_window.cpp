// Building the window of a form and handling its messages.
#include "ui/win32/form_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "sys/win32/wide.h"
#include "ui/anchoring.h"
#include "ui/tab_order.h"
#include "ui/win32/accessible_object.h"
#include "ui/win32/common_controls.h"
#include "ui/win32/fonts.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/window_text.h"

namespace ui::win32 {
namespace {

// The line of the list box under the mouse as the current message was sent,
// or -1 for none: the list box reports a double-click below its last line
// too, and only a line double-clicked counts.
int lineUnderTheMouse(HWND listBox) {
    const DWORD at = ::GetMessagePos();
    POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    ::ScreenToClient(listBox, &point);
    const LRESULT hit = ::SendMessageW(listBox, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    return HIWORD(hit) != 0 ? -1 : static_cast<int>(LOWORD(hit));
}

constexpr int kFirstControlId = 100;

DWORD windowStyle(const Form& form) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (form.resizable) style |= WS_THICKFRAME;
    if (form.minimizeBox) style |= WS_MINIMIZEBOX;
    if (form.maximizeBox) style |= WS_MAXIMIZEBOX;
    return style;
}

// Releases a drop however its handling ends.
class DropScope {
public:
    explicit DropScope(HDROP drop) : drop_(drop) {}
    ~DropScope() { ::DragFinish(drop_); }
    DropScope(const DropScope&) = delete;
    DropScope& operator=(const DropScope&) = delete;

private:
    HDROP drop_;
};

// A system control named for assistive technology: WM_GETOBJECT answered
// with the system's own accessible object under the control's name. The name
// lives as long as the control's window (the subclass's reference data).
LRESULT CALLBACK namedControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR name) {
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        try {
            AccessibleDescription described;
            described.name = *reinterpret_cast<const std::u16string*>(name);
            if (LRESULT answer = answerGetObject(window, nullptr, wParam, described)) return answer;
        } catch (...) {
            // Nothing unwinds into the system: the control answers for itself.
        }
    }
    if (message == WM_NCDESTROY) removeWindowSubclass(window, namedControlProcedure, id);
    return defSubclassProc(window, message, wParam, lParam);
}

// Every dropped item, each read at its full length, however long.
std::vector<std::u16string> droppedItems(HDROP drop) {
    std::vector<std::u16string> items;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        const UINT copied = ::DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(copied);
        items.push_back(sys::win32::fromWide(name));
    }
    return items;
}

}  // namespace

void FormWindow::registerClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);  // shared: never destroyed
        windowClass.lpszClassName = kClassName;
        return ::RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

FormWindow::FormWindow(Form& form, WindowHost& host, HWND owner)
    : form_(form), host_(host), owner_(owner), background_(::CreateSolidBrush(colourRef(form.colour))) {
    registerClass();
    const std::u16string caption = form.caption;
    ::CreateWindowExW(0, kClassName, sys::win32::wide(caption), windowStyle(form), CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!hwnd_) throw std::runtime_error("Не удалось создать окно.");
    try {
        build();
    } catch (...) {
        // No destructor runs for a half-built object: undo by hand.
        for (ControlView& view : views_)
            if (view.control->kind() == ControlKind::ListBox) static_cast<ListBox*>(view.control)->setMeasurer(nullptr);
        ::DestroyWindow(hwnd_);
        throw;
    }
}

void FormWindow::build() {
    dpi_ = static_cast<int>(::GetDpiForWindow(hwnd_));
    menu_ = std::make_unique<MenuBar>(form_.menu());
    if (!menu_->empty()) ::SetMenu(hwnd_, menu_->handle());
    createControls();
    createTooltips();
    applyIcon();
    placeCentred();
    startTimers();
    form_.setObserver(this);
}

FormWindow::~FormWindow() {
    form_.setObserver(nullptr);
    for (ControlView& view : views_)
        if (view.control->kind() == ControlKind::ListBox) static_cast<ListBox*>(view.control)->setMeasurer(nullptr);
    if (hwnd_) ::DestroyWindow(hwnd_);
    host_.detach(*this);
}

Size FormWindow::designClientSize() const { return scaled(Size{form_.clientWidth, form_.clientHeight}, dpi_); }

void FormWindow::createControls() {
    views_.reserve(form_.controls().size());
    for (Control* control : form_.controls()) {
        const ControlView* parentView = viewFor(control->parent());
        HWND parent = parentView ? parentView->window : hwnd_;
        views_.emplace_back();
        views_.back().control = control;
        createControl(views_.back(), parent);
    }
    // A later sibling lies above an earlier one, whatever order the system
    // gives new child windows.
    for (const ControlView& view : views_)
        ::SetWindowPos(view.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void FormWindow::createControl(ControlView& view, HWND parent) {
    Control& control = *view.control;
    view.brush.reset(::CreateSolidBrush(colourRef(control.colour)));
    view.current = scaled(control.bounds, dpi_);
    const Rect& r = view.current;
    const int id = kFirstControlId + static_cast<int>(&view - views_.data());
    HMENU childId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP;
    if (control.visible()) style |= WS_VISIBLE;

    switch (control.kind()) {
        case ControlKind::Panel:
            view.panel = std::make_unique<PanelWindow>(static_cast<Panel&>(control), *this, parent, r, id);
            view.window = view.panel->hwnd();
            break;
        case ControlKind::Edit: {
            auto& edit = static_cast<Edit&>(control);
            style |= ES_AUTOHSCROLL;
            if (edit.readOnly()) style |= ES_READONLY;
            const std::u16string text = edit.text();
            view.window = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", sys::win32::wide(text), style, r.left, r.top,
                                            r.width, r.height, parent, childId, instance, nullptr);
            if (view.window && edit.passwordChar())
                ::SendMessageW(view.window, EM_SETPASSWORDCHAR, edit.passwordChar(), 0);
            break;
        }
        case ControlKind::ListBox: {
            auto& list = static_cast<ListBox&>(control);
            style |= WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
            view.window = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"", style, r.left, r.top, r.width, r.height,
                                            parent, childId, instance, nullptr);
            if (view.window) fillList(view, list);
            list.setMeasurer(measureOnWindowThread(
                [this, &list](std::u16string_view text, int pointSize) { return measureText(list, text, pointSize); }));
            break;
        }
        case ControlKind::Memo: {
            auto& memo = static_cast<Memo&>(control);
            style |= ES_MULTILINE | ES_AUTOVSCROLL;
            if (memo.readOnly) style |= ES_READONLY;
            if (memo.verticalScrollBar) style |= WS_VSCROLL;
            // A multi-line edit wraps only without horizontal scrolling.
            if (!memo.wordWrap) style |= ES_AUTOHSCROLL;
            if (memo.showsHorizontalScrollBar()) style |= WS_HSCROLL;
            std::u16string text;
            for (const std::u16string& line : memo.lines) {
                if (&line != &memo.lines.front()) text += u"\r\n";
                text += line;
            }
            view.window = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", sys::win32::wide(text), style, r.left, r.top,
                                            r.width, r.height, parent, childId, instance, nullptr);
            break;
        }
    }
    if (!view.window) throw std::runtime_error("Не удалось создать элемент окна " + control.name() + ".");
    applyFont(view);
    describeForAssistiveTechnology(view);
}

void FormWindow::describeForAssistiveTechnology(const ControlView& view) {
    // A panel names itself (its caption); a system control gets the name its
    // design gives it, which no label beside it would.
    if (view.panel || view.control->accessibleName.empty()) return;
    setWindowSubclass(view.window, namedControlProcedure, 1,
                      reinterpret_cast<DWORD_PTR>(&view.control->accessibleName));
}

void FormWindow::createTooltips() {
    for (const ControlView& view : views_) {
        if (!view.panel || view.panel->panel().hint.empty()) continue;
        if (!tooltip_) {
            initCommonControls();  // registers the tooltip class; the program has done so already
            tooltip_ = ::CreateWindowExW(
                WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
            if (!tooltip_) return;  // hints are a help, not a function: the window works without them
        }
        std::u16string hint = view.panel->panel().hint;
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(view.window);
        tool.lpszText = sys::win32::wide(hint);
        ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void FormWindow::startTimers() {
    const auto& timers = form_.timers();
    for (std::size_t i = 0; i < timers.size(); ++i)
        if (timers[i]->enabled()) ::SetTimer(hwnd_, timerId(i), static_cast<UINT>(timers[i]->intervalMs()), nullptr);
}

void FormWindow::applyIcon() {
    const int resource = form_.icon == IconId::HelpWindow ? DEDUVUVU_ICON_HELP : DEDUVUVU_ICON_MAIN;
    auto load = [&](int sizeMetric) {
        const int size = ::GetSystemMetricsForDpi(sizeMetric, static_cast<UINT>(dpi_));
        return UniqueIcon(static_cast<HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, 0)));
    };
    // An icon the window shows goes only once it has been replaced: one that
    // fails to load leaves the old one in place.
    if (UniqueIcon big = load(SM_CXICON)) {
        ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
        bigIcon_ = std::move(big);
    }
    if (UniqueIcon small = load(SM_CXSMICON)) {
        ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
        smallIcon_ = std::move(small);
    }
}

void FormWindow::placeCentred() {
    const Size client = designClientSize();
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    RECT outer{0, 0, client.width, client.height};
    ::AdjustWindowRectExForDpi(&outer, style, menu_->empty() ? FALSE : TRUE, exStyle, static_cast<UINT>(dpi_));
    int width = outer.right - outer.left;
    int height = outer.bottom - outer.top;

    // The frame may differ from what the system computes (a menu bar that
    // wraps onto a second line; a window manager's own frame under Wine): a
    // first placement shows the real one, and the size is made good.
    ::SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT now;
    ::GetClientRect(hwnd_, &now);
    width += client.width - now.right;
    height += client.height - now.bottom;
    // The minimum size may still make it larger.
    ::SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT placed;
    ::GetWindowRect(hwnd_, &placed);

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    ::SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - (placed.right - placed.left)) / 2,
                   work.top + (work.bottom - work.top - (placed.bottom - placed.top)) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::show() {
    if (!hwnd_) return;
    if (!shown_) {
        shown_ = true;
        form_.show();
    }
    ::ShowWindow(hwnd_, SW_SHOW);
    ::UpdateWindow(hwnd_);
}

void FormWindow::closeLater() {
    if (hwnd_) ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void FormWindow::setDropAcceptance(bool accept) {
    if (hwnd_) ::DragAcceptFiles(hwnd_, accept ? TRUE : FALSE);
}

HWND FormWindow::controlWindow(const Control& control) const {
    const ControlView* view = viewFor(&control);
    return view ? view->window : nullptr;
}

HFONT FormWindow::fontFor(const Control& control) const {
    const ControlView* view = viewFor(&control);
    return view ? view->font.get() : nullptr;
}

bool FormWindow::hourglassShown() const { return host_.cursor() == Cursor::Hourglass; }

LRESULT FormWindow::childMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return handleMessage(message, wParam, lParam);
}

LRESULT FormWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (hook_) {
        LRESULT result = 0;
        if (hook_(message, wParam, lParam, result)) return result;
    }
    switch (message) {
        case WM_COMMAND: onCommand(wParam, lParam); return 0;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORLISTBOX: return onControlColour(wParam, lParam);
        case WM_ERASEBKGND: {
            RECT client;
            ::GetClientRect(hwnd_, &client);
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, background_.get());
            return 1;
        }
        case WM_SIZE: layout(); return 0;
        case WM_GETMINMAXINFO: onMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
        case WM_TIMER: onTimer(wParam); return 0;
        case WM_DROPFILES: onDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
        case WM_CLOSE: onClose(); return 0;
        case kCloseWhenIdle: closeIfIdle(); return 0;
        case kEndSessionWhenIdle: finishSessionEnding(); return 0;
        case WM_ENABLE:
            if (wParam && closeWhenIdle_) ::PostMessageW(hwnd_, kCloseWhenIdle, 0, 0);
            return 0;
        // Log-off and shutdown send no WM_CLOSE: the close's work runs when the
        // system asks, and the program ends when the session does.
        case WM_QUERYENDSESSION:
            if (!endsProgram_) break;
            onSessionEnding();
            return TRUE;
        case WM_ENDSESSION:
            if (!endsProgram_) break;
            onSessionEnd();
            return 0;
        case WM_INITMENUPOPUP:
            // The item that owns a submenu is clicked as the submenu opens.
            if (!HIWORD(lParam) && menu_)
                if (MenuItem* item = menu_->itemForSubmenu(reinterpret_cast<HMENU>(wParam))) item->click();
            return 0;
        case WM_SETCURSOR:
            if (onSetCursor(reinterpret_cast<HWND>(wParam), lParam)) return TRUE;
            break;
        // Activating gives this window the focus; it passes it on to the form's focused control.
        case WM_SETFOCUS: mirrorFocus(); return 0;
        case WM_DPICHANGED: onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
        case kResumeListRedraw: resumeListRedraw(); return 0;
        case WM_DESTROY:
            ::SetMenu(hwnd_, nullptr);  // the menu bar stays owned by menu_
            if (endsProgram_) ::PostQuitMessage(0);
            return 0;
    }
    return defaultProcedure(message, wParam, lParam);
}

void FormWindow::layout() {
    RECT client;
    ::GetClientRect(hwnd_, &client);
    const Size formNow{client.right - client.left, client.bottom - client.top};
    const Size formDesign = designClientSize();
    for (ControlView& view : views_) {
        const Control& control = *view.control;
        const ControlView* parent = viewFor(control.parent());
        const Size parentDesign =
            parent ? scaled(Size{parent->control->bounds.width, parent->control->bounds.height}, dpi_) : formDesign;
        const Size parentNow = parent ? Size{parent->current.width, parent->current.height} : formNow;
        view.current = anchoredBounds(scaled(control.bounds, dpi_), control.anchors, parentDesign, parentNow);
        ::SetWindowPos(view.window, nullptr, view.current.left, view.current.top, view.current.width,
                       view.current.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void FormWindow::onCommand(WPARAM wParam, LPARAM lParam) {
    HWND source = reinterpret_cast<HWND>(lParam);
    if (!source) {
        if (HIWORD(wParam) == 0 && menu_)
            if (MenuItem* item = menu_->itemForCommand(LOWORD(wParam))) item->click();
        return;
    }
    ControlView* view = viewFor(source);
    if (!view) return;
    const WORD code = HIWORD(wParam);
    const ControlKind kind = view->control->kind();
    if ((code == EN_SETFOCUS && (kind == ControlKind::Edit || kind == ControlKind::Memo)) ||
        (code == LBN_SETFOCUS && kind == ControlKind::ListBox)) {
        onFocusTaken(*view);
        return;
    }
    if (kind == ControlKind::Edit && code == EN_CHANGE && !syncingText_) {
        auto& edit = static_cast<Edit&>(*view->control);
        edit.userEdited(windowText(source));
        mirrorControl(*view, Property::Text, -1);  // the model may have refused the edit
        return;
    }
    if (kind == ControlKind::ListBox && code == LBN_SELCHANGE) {
        auto& list = static_cast<ListBox&>(*view->control);
        list.userSelected(static_cast<int>(::SendMessageW(source, LB_GETCURSEL, 0, 0)));
    }
    if (kind == ControlKind::ListBox && code == LBN_DBLCLK) {
        auto& list = static_cast<ListBox&>(*view->control);
        list.userDoubleClicked(lineUnderTheMouse(source));
    }
}

LRESULT FormWindow::onControlColour(WPARAM wParam, LPARAM lParam) {
    ControlView* view = viewFor(reinterpret_cast<HWND>(lParam));
    if (!view) return reinterpret_cast<LRESULT>(background_.get());
    HDC dc = reinterpret_cast<HDC>(wParam);
    const Font& font = view->control->font;
    ::SetTextColor(dc, font.systemTextColour ? ::GetSysColor(COLOR_WINDOWTEXT) : colourRef(font.colour));
    ::SetBkColor(dc, colourRef(view->control->colour));
    return reinterpret_cast<LRESULT>(view->brush.get());
}

void FormWindow::onTimer(UINT_PTR id) {
    const auto& timers = form_.timers();
    for (std::size_t i = 0; i < timers.size(); ++i)
        if (timerId(i) == id) timers[i]->fire();
}

// The drop is read only if the form's handler asks for its items, and
// released however the handler ends.
void FormWindow::onDropFiles(HDROP drop) {
    DropScope release(drop);
    form_.dropFiles(DroppedItems([drop] { return droppedItems(drop); }));
}

void FormWindow::moveFocusByTab(bool backward) {
    if (Control* next = nextInTabOrder(form_, form_.focused(), backward)) form_.setFocus(next);
}

void FormWindow::onClose() {
    // The session's end ends the window itself.
    if (sessionEnd_ != SessionEnd::None) return;
    // The close's own work (the save) must not run in the middle of the
    // login: it waits for the busy period's end.
    if (form_.busy()) {
        closeWhenIdle_ = true;
        return;
    }
    if (!form_.requestClose()) return;  // the close handler failed: the window stays
    // Enabled again before this window goes, the owner of a modal window
    // takes the activation back instead of another program.
    if (owner_) ::EnableWindow(owner_, TRUE);
    ::DestroyWindow(hwnd_);
}

void FormWindow::closeIfIdle() {
    if (!closeWhenIdle_ || form_.busy() || !::IsWindowEnabled(hwnd_)) return;
    closeWhenIdle_ = false;
    onClose();
}

// The session may end as soon as every program has answered, so the save
// runs now. Its failure holds nothing up: the form reports nothing then.
// While the form is busy, the save waits for that work (and its handler) to
// be done: beside it, it would write what the work is about to change. The
// query is answered at once meanwhile.
void FormWindow::onSessionEnding() {
    if (sessionEnd_ != SessionEnd::None) return;
    sessionEnd_ = SessionEnd::Pending;
    host_.sessionEnded();
    if (form_.busy() || discardingInput_) {
        form_.beginSessionEnd();  // no new work starts; kEndSessionWhenIdle comes once it is done
        return;
    }
    finishSessionEnding();
}

void FormWindow::finishSessionEnding() {
    if (sessionEnd_ != SessionEnd::Pending || form_.busy()) return;
    sessionEnd_ = SessionEnd::Saved;
    form_.endSession();
}

// Whether the session ends or another program called it off, this program
// has done its close: it ends. The session may end as soon as this returns,
// so work still in flight is waited for here, no longer than its grace, and
// the save runs after it (the form saves then only what it safely can).
void FormWindow::onSessionEnd() {
    onSessionEnding();
    if (sessionEnd_ == SessionEnd::Pending) {
        host_.waitForWorkInFlight();
        sessionEnd_ = SessionEnd::Saved;
        form_.endSession();
    }
    ::DestroyWindow(hwnd_);
}

void FormWindow::onMinMaxInfo(MINMAXINFO& info) const {
    if (form_.minOuterWidth > 0) info.ptMinTrackSize.x = scaled(form_.minOuterWidth, dpi_);
    if (form_.minOuterHeight > 0) info.ptMinTrackSize.y = scaled(form_.minOuterHeight, dpi_);
}

bool FormWindow::onSetCursor(HWND, LPARAM) {
    if (!hourglassShown()) return false;
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    return true;
}

// A click (or the system) put the focus into a control: the form learns of it,
// so that the focus rule works on the control the user chose.
void FormWindow::onFocusTaken(ControlView& view) {
    if (!mirroringFocus_) form_.setFocus(view.control);
}

void FormWindow::onDpiChanged(int dpi, const RECT& suggested) {
    dpi_ = dpi;
    for (ControlView& view : views_) applyFont(view);
    ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layout();
    for (ControlView& view : views_) {
        if (view.control->kind() == ControlKind::ListBox)
            mirrorControl(view, Property::HorizontalExtent, -1);
        else if (view.panel)
            view.panel->refresh();
    }
    applyIcon();
}

FormWindow::ControlView* FormWindow::viewFor(const Control* control) {
    for (ControlView& view : views_)
        if (view.control == control) return &view;
    return nullptr;
}

const FormWindow::ControlView* FormWindow::viewFor(const Control* control) const {
    for (const ControlView& view : views_)
        if (view.control == control) return &view;
    return nullptr;
}

FormWindow::ControlView* FormWindow::viewFor(HWND window) {
    if (!window) return nullptr;
    for (ControlView& view : views_)
        if (view.window == window) return &view;
    return nullptr;
}

}  // namespace ui::win32
