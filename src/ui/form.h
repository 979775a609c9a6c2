#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/design_types.h"
#include "ui/dropped_items.h"

namespace ui {

class Form;
class Control;
class MenuItem;
class Timer;

// What changed in a form, so that a front-end can mirror it into its widgets.
enum class Property {
    Visible,
    Caption,
    Bevel,
    Enabled,
    Text,
    ReadOnly,
    PasswordChar,
    FontSize,
    LinesReset,    // the whole list replaced or cleared
    LineInserted,  // index: where
    LineRemoved,   // index: where
    LineReplaced,  // index: which
    Selection,
    HorizontalExtent,
    TimerState,
    Focus,
    Busy,  // a busy period began or ended (Form::busy)
};

struct Change {
    Form* form = nullptr;
    Control* control = nullptr;    // for control properties
    MenuItem* menuItem = nullptr;  // for Enabled of a menu item
    Timer* timer = nullptr;        // for TimerState
    Property property = Property::Visible;
    int index = -1;
};

// Ends a handler with nothing more to report: the user has been told what
// there was to tell (a close given up after its question), or the session is
// ending and no new work starts. Form::runEvent shows no error report for it.
class QuietStop : public std::exception {
public:
    const char* what() const noexcept override { return "stopped quietly"; }
};

class FormObserver {
public:
    virtual ~FormObserver() = default;
    virtual void changed(const Change& change) = 0;
};

// A form owns its controls, menu and timers, runs every user event through one
// guarded entry point, and tells its observer (the front-end) what changed.
class Form {
public:
    explicit Form(std::string name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }

    // Design values.
    std::u16string caption;
    int clientWidth = 0;
    int clientHeight = 0;
    int minOuterWidth = 0;  // 0: no minimum
    int minOuterHeight = 0;
    bool resizable = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
    Colour colour{};
    Font font;
    IconId icon = IconId::MainWindow;

    // Controls in creation order (a later sibling lies above an earlier one).
    const std::vector<Control*>& controls() const { return controls_; }
    Control* findControl(const std::string& name) const;
    // Top-level items of the main menu.
    const std::vector<MenuItem*>& menu() const { return menu_; }
    MenuItem* findMenuItem(const std::string& name) const;
    const std::vector<Timer*>& timers() const { return timers_; }

    Control* focused() const { return focused_; }
    void setFocus(Control* control);

    // In a busy period: long work runs (BusyPeriod), partly off the window's
    // thread (Desktop::runOffWindowThread), while the windows keep painting.
    // Keys, clicks, edits and drops that arrive meanwhile were aimed at a
    // window about to change: the form's entry points ignore them, and when
    // the period ends the front-end throws away what is still queued rather
    // than play it on a window that has changed under it.
    bool busy() const { return busyDepth_ > 0; }

    void setObserver(FormObserver* observer) { observer_ = observer; }
    void notify(Change change);

    // Runs one user event. A SystemError (or any other exception) that ends
    // the handler goes to the error reporter, as the standard error report;
    // then the answer is false. Nothing ever unwinds into the front-end.
    // QuietStop ends the handler unreported. Once the session is ending, no
    // handler runs at all.
    bool runEvent(const std::function<void()>& handler);
    // Whether a handler of this form is running now (from runEvent, however
    // deep): a front-end that gets the session's end meanwhile (from a loop
    // the handler runs) waits for it to return.
    bool handlingEvent() const { return handlerDepth_ > 0; }

    // Form events a front-end delivers.
    std::function<void()> onShow;   // just before it is first displayed
    std::function<void()> onClose;  // a close request; throwing keeps it open
    // Every key-down. Setting `handled` consumes the key; a key handled before
    // its command failed stays consumed.
    std::function<void(int virtualKey, bool& handled)> onShortCut;
    std::function<void(const DroppedItems&)> onDropFiles;

    // The ordinary close: runs onClose; true when the form may close.
    bool requestClose();
    // The desktop session ends (log-off, shutdown): onClose runs as for a
    // close, but the form goes whatever happens there. A failure is not
    // reported: a box would hold the session's end up, with no one to read it.
    // It runs once: a second call does nothing.
    void endSession();
    // The session ends while the form is busy or in a handler: the front-end
    // waits for that work before it calls endSession. From now on no user
    // event runs, and a handler that would start new work (the app's disk
    // work) stops quietly instead (QuietStop).
    void beginSessionEnd() { sessionEnding_ = true; }
    bool sessionEnding() const { return sessionEnding_; }
    // Front-end entry points for the other form events, each guarded as runEvent.
    // The form shows with the focus on the first control of its tab order
    // that can be seen, unless its show event chose one.
    void show();
    bool keyDown(int virtualKey);  // true: consumed, the focused control never sees it
    void dropFiles(const DroppedItems& items);
    void setErrorReporter(std::function<void(const std::u16string&)> reporter) { errorReporter_ = std::move(reporter); }

protected:
    template <class T, class... Args>
    T& addControl(Args&&... args) {
        auto owned = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *owned;
        controls_.push_back(owned.get());
        owned_.push_back(std::move(owned));
        return ref;
    }
    MenuItem& addMenu(std::string name, std::u16string itemCaption);
    Timer& addTimer(std::string name, int intervalMs);

private:
    friend class BusyPeriod;

    std::string name_;
    int busyDepth_ = 0;
    int handlerDepth_ = 0;
    bool sessionEnding_ = false;
    bool sessionEnded_ = false;  // endSession has run
    std::vector<std::unique_ptr<Control>> owned_;
    std::vector<Control*> controls_;
    std::vector<std::unique_ptr<MenuItem>> menuOwned_;
    std::vector<MenuItem*> menu_;
    std::vector<std::unique_ptr<Timer>> timersOwned_;
    std::vector<Timer*> timers_;
    Control* focused_ = nullptr;
    FormObserver* observer_ = nullptr;
    std::function<void(const std::u16string&)> errorReporter_;
};

// A busy period of the form for the guard's lifetime, however the work ends.
// Periods may nest; the front-end hears of the outermost one's start and end.
class BusyPeriod {
public:
    explicit BusyPeriod(Form& form) : form_(form) {
        if (form_.busyDepth_++ == 0) form_.notify({&form_, nullptr, nullptr, nullptr, Property::Busy, -1});
    }
    ~BusyPeriod() {
        if (--form_.busyDepth_ == 0) form_.notify({&form_, nullptr, nullptr, nullptr, Property::Busy, -1});
    }
    BusyPeriod(const BusyPeriod&) = delete;
    BusyPeriod& operator=(const BusyPeriod&) = delete;

private:
    Form& form_;
};

}  // namespace ui
