#pragma once
#include <QDir>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/settings.h"
#include "sys/posix/openssl_crypto.h"
#include "sys/posix/posix_file_system.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_desktop.h"

class QMessageBox;

namespace qt_test {

// Runs the step every 20 ms until it answers true, or until `owner` goes:
// also from inside the loop that waits for a busy period's work.
void repeatUntilDone(QObject& owner, std::function<bool()> step);

// The files mapped into a process, one a line as /proc shows them, each once.
QStringList mappedFilesOf(qint64 pid);

// The lines of a list file as the program reads them; empty for a damaged
// file, one line "<no list file>" when there is none.
QStringList linesOfListFile(const QString& path);

// A fresh temporary folder as the current directory while it lives.
class TemporaryWorkDir {
public:
    TemporaryWorkDir();
    ~TemporaryWorkDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Answers the modal windows that come up while a test drives the program:
// message boxes are recorded and closed with their OK button, questions with
// the next queued answer, or else with their default button; any other modal
// window goes to the next queued action.
class ModalDriver {
public:
    struct Message {
        bool error;
        QString text;
        QString title;
        int width;  // the box's, as shown
        bool question = false;
        bool defaultIsNo = false;  // a question's default button is its No
    };

    ModalDriver();
    void whenModal(std::function<void(QWidget&)> action) { actions_.push_back(std::move(action)); }
    void answerNextQuestion(bool yes) { answers_.push_back(yes); }
    std::deque<Message>& messages() { return messages_; }
    bool actionsPending() const { return !actions_.empty(); }

private:
    void poll();

    QTimer timer_;
    std::deque<Message> messages_;
    std::deque<bool> answers_;
    std::deque<std::function<void(QWidget&)>> actions_;
    QPointer<QWidget> handedOver_;
};

// The program as a person starts it: the real file system and crypto, the Qt
// desktop and the main window, in a temporary current folder.
class MainWindowSession {
public:
    // The program reaches the disk through what `wrap` makes of the real file
    // system and the work folder (none: the real file system itself).
    using FileSystemWrapper =
        std::function<std::unique_ptr<sys::FileSystem>(sys::FileSystem& real, const QString& workDir)>;
    explicit MainWindowSession(const FileSystemWrapper& wrap = {});
    ~MainWindowSession();

    app::MainWindow& form() { return *form_; }
    ui::qt::FormWindow& window() { return *window_; }
    ui::qt::QtDesktop& desktop() { return desktop_; }
    TemporaryWorkDir& workDir() { return workDir_; }
    ModalDriver& modals() { return modals_; }

    template <class T>
    T* widget(const char* name) const {
        return window_->findChild<T*>(QString::fromLatin1(name));
    }
    QAction* action(const char* name) const;

    // Lets Timer1 fire now rather than after its 3000 ms.
    void skipPrompt();
    // Types the password into the focused field and presses Enter.
    void logIn(const QString& password);
    // A folder under the work folder, made on disk.
    QString makeFolder(const QString& name);
    QString makeFile(const QString& name);

private:
    TemporaryWorkDir workDir_;
    ModalDriver modals_;
    sys::posix::PosixFileSystem files_;
    std::unique_ptr<sys::FileSystem> wrapped_;
    sys::posix::OpenSslCrypto crypto_;
    ui::qt::QtDesktop desktop_;
    app::Settings settings_;
    std::unique_ptr<app::MainWindow> form_;
    std::unique_ptr<ui::qt::FormWindow> window_;
};

// Stands in for the desktop's default handler of local paths and web
// addresses while it lives, and keeps what it was handed, in order.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;
    const QList<QUrl>& urls() const { return urls_; }

public Q_SLOTS:
    void open(const QUrl& url) { urls_.append(url); }

private:
    QList<QUrl> urls_;
};

// Stands in for the desktop's opener `xdg-open` while it lives, as the only
// program on PATH: a script that adds each path it is handed to its record,
// one a line, and ends with `exitCode` (3: no program for the item's type).
// Without a script (noOpener) nothing on PATH is an opener at all.
class FakeOpener {
public:
    static constexpr int kNoOpener = -1;
    explicit FakeOpener(int exitCode);
    ~FakeOpener();
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The paths handed to the script, in order.
    QStringList opened() const;

private:
    QTemporaryDir dir_;
    QByteArray previousPath_;
};

// Saves a picture of the widget into the build tree; returns its path.
QString saveScreenshot(QWidget& widget, const QString& name);

// Sends a key-down (and its key-up) to the focused widget of the window, as
// the keyboard would; `autoRepeat` marks a key held down.
void pressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {},
              bool autoRepeat = false);

}  // namespace qt_test
