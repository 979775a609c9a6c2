/*
 * Turns the ending signals, the session manager's request and the application's quit into one
 * call, the window's endSession. onEndingSignal writes a byte to a pipe; the notifier wakes the
 * event loop, signalArrived empties the pipe, and sessionEnds hands endProgram_ to the window. The
 * pipe is global because a signal handler gets no object; its descriptors, -1 while no watcher
 * lives, also enforce one watcher at a time.
 */
#include "ui/qt/session_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif
#include <array>
#include <cerrno>
#include <stdexcept>

#include "ui/qt/form_window.h"

namespace ui::qt {
namespace {

constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGHUP, SIGINT};

// The self-pipe: written by the handler, read by the event loop.
int signalPipe[2] = {-1, -1};

extern "C" void onEndingSignal(int) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a byte that asks the same.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndingSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

void SessionEndWatcher::defaultEndProgram() { QCoreApplication::quit(); }

SessionEndWatcher::SessionEndWatcher(FormWindow& window, std::function<void()> endProgram)
    : window_(window), endProgram_(std::move(endProgram)) {
    if (signalPipe[0] >= 0) throw std::logic_error("only one session-end watcher at a time");
    // Non-blocking at both ends: the handler must not wait on a full pipe, nor signalArrived's
    // loop on an empty one.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe for the ending signals");
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { signalArrived(); });
    // Only now, with the pipe open, may the handler run.
    setHandler(onEndingSignal);

#ifndef QT_NO_SESSIONMANAGER
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { sessionEnds(); });
#endif
    // Whatever ends the event loop, the window's close has run by then.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { window_.endSession(); });
}

SessionEndWatcher::~SessionEndWatcher() {
    // Handlers first, then the notifier, then the descriptors: a signal arriving meanwhile must
    // not find the pipe closed.
    setHandler(SIG_DFL);
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void SessionEndWatcher::signalArrived() {
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {}
    sessionEnds();
}

void SessionEndWatcher::sessionEnds() { window_.endSession(endProgram_); }

}  // namespace ui::qt
