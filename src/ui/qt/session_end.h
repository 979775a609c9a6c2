#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace ui::qt {

class FormWindow;

// Ends the program's main window with the desktop session, however Linux
// tells it: the session manager's request to save (commitDataRequest), the
// application's quit (aboutToQuit), and SIGTERM, SIGHUP and SIGINT. Each runs
// the window's session-end handling (the form's close, nothing reported, once
// work in flight is done), then the program ends. A signal handler may safely do next to nothing, so
// it only writes a byte to a pipe; the event loop reads it and does the rest.
// One watcher at a time; while it lives it owns those three signals.
class SessionEndWatcher : public QObject {
public:
    explicit SessionEndWatcher(FormWindow& window, std::function<void()> endProgram = defaultEndProgram);
    ~SessionEndWatcher() override;  // the signals get their default handling back
    SessionEndWatcher(const SessionEndWatcher&) = delete;
    SessionEndWatcher& operator=(const SessionEndWatcher&) = delete;

    static void defaultEndProgram();

private:
    void sessionEnds();
    void signalArrived();

    FormWindow& window_;
    std::function<void()> endProgram_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace ui::qt
