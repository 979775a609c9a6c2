#pragma once
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/qt/window_host.h"

class QAction;
class QDropEvent;
class QMenuBar;
class QTimer;

namespace ui::qt {

class ShortcutFilter;

// A top-level window built from a form's design: its controls in creation
// order inside their parents, at their bounds with their anchors, its menu
// and timers. It mirrors every change the form reports and hands user events
// to the form's entry points; the form's handlers catch their own failures,
// so nothing unwinds into Qt from here.
class FormWindow : public QWidget, public FormObserver {
public:
    // `owner`: the window a modal form is shown over (nullptr for the main
    // window). A desktop makes its windows (QtDesktop::createWindow) and is
    // their host.
    FormWindow(Form& form, WindowHost& host, QWidget* owner = nullptr);
    ~FormWindow() override;

    Form& form() const { return form_; }
    QWidget* clientArea() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QWidget* widgetFor(const Control& control) const;
    QAction* actionFor(const MenuItem& item) const;
    QTimer* timerFor(const Timer& timer) const;

    // Runs the form's show event, then shows the window centred on its screen.
    void open();
    bool hasClosed() const { return closed_; }
    // The desktop session ends: the form's session-end handling runs (its
    // close, nothing reported) and the window closes whatever it did; then
    // `afterwards` runs (the program's end). While the form is busy, that
    // waits until the work in flight is done (the desktop abandons work
    // stuck past its grace) and its handler has taken the results in: a
    // save beside the work would write what the work is about to change.
    // Once the window has closed, only `afterwards` runs.
    void endSession(std::function<void()> afterwards = {});
    std::function<void()> onClosed;

    void setDropAcceptance(bool accept);
    bool acceptsDroppedFiles() const { return acceptDrops(); }

    void changed(const Change& change) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab, once the form has let them pass, from whichever
    // control: the focus moves along the form's tab order, over the controls
    // the user can see and use only.
    bool focusNextPrevChild(bool next) override;

private:
    struct Placed {
        Control* control;
        QWidget* widget;
        Size parentDesignSize;
    };

    void buildFrame(QWidget* owner);
    void buildMenu();
    QWidget* buildControl(Control& control, QWidget* parent);
    void buildTimers();
    void setTabOrder();
    void placeChildrenOf(QWidget* container);
    void applyMinimumSize();
    int menuBarHeight() const;
    QSize designedWindowSize() const;
    void focusChangedByUser(QWidget* now);
    // Whether a drag or drop is one this window takes: files it accepts, an
    // answer of Copy the source allows, a local path first.
    bool takesDrop(const QDropEvent& event) const;
    void mirrorFocus();
    Control* controlFor(const QWidget* widget) const;
    void changedControl(const Change& change);
    void discardQueuedInput();
    void closeIfIdle();
    void finishSessionEnd();

    Form& form_;
    WindowHost& host_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    std::vector<Placed> placed_;
    std::map<const Control*, QWidget*> widgets_;
    std::map<const MenuItem*, QAction*> actions_;
    std::map<const Timer*, QTimer*> timers_;
    ShortcutFilter* shortcuts_ = nullptr;
    bool closed_ = false;
    // The session's end: none, waiting for the busy period to end, or the
    // window closing for it.
    enum class SessionEnd { None, Pending, Closing };
    SessionEnd sessionEnd_ = SessionEnd::None;
    std::function<void()> afterSessionEnd_;
    // Queued input is being thrown away at a busy period's end: the handler
    // that was busy has not taken its results in yet.
    bool discardingInput_ = false;
    // A close request came while the form was busy: it is acted on once the
    // busy period is over and no modal window blocks this one.
    bool closeWhenIdle_ = false;
    bool mirroringFocus_ = false;
};

}  // namespace ui::qt
