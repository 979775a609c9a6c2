#include "qt_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <string_view>

#include "storage/list_file_format.h"
#include "storage/list_text.h"
#include "ui/qt/qt_text.h"

namespace qt_test {

void repeatUntilDone(QObject& owner, std::function<bool()> step) {
    auto* timer = new QTimer(&owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
        if (step()) timer->deleteLater();
    });
    timer->start();
}

QStringList mappedFilesOf(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    QStringList files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0) files.append(QString::fromUtf8(line.mid(path)));
    }
    files.removeDuplicates();
    return files;
}

// A file that cannot be opened yields one marker line, while one that opens but does not decode
// yields an empty list, so a test can tell the two apart.
QStringList linesOfListFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<no list file>")};
    const QByteArray bytes = file.readAll();
    const std::optional<storage::ListFileContent> content =
        storage::decodeListFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QStringList lines;
    if (!content) return lines;
    for (const std::u16string& line : storage::splitListText(storage::decodeListText(content->text)))
        lines.append(ui::qt::toQString(line));
    return lines;
}

TemporaryWorkDir::TemporaryWorkDir() : previous_(QDir::currentPath()) {
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path())) qFatal("cannot make a temporary current folder");
}

// The body runs before dir_ is destroyed, so the process has already left the folder by then.
TemporaryWorkDir::~TemporaryWorkDir() { QDir::setCurrent(previous_); }

// A dialog's exec() spins its own event loop, where this timer still fires; that lets poll() act
// while the test is stuck in the call that opened the dialog.
ModalDriver::ModalDriver() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

void ModalDriver::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        const bool question = box->standardButtons() == (QMessageBox::Yes | QMessageBox::No);
        messages_.push_back(
            {box->icon() == QMessageBox::Critical, box->text(), box->windowTitle(), box->width(), question,
             question && static_cast<QAbstractButton*>(box->defaultButton()) == box->button(QMessageBox::No)});
        if (!question) {
            box->button(QMessageBox::Ok)->click();
            return;
        }
        if (answers_.empty()) {
            box->defaultButton()->click();
            return;
        }
        box->button(answers_.front() ? QMessageBox::Yes : QMessageBox::No)->click();
        answers_.pop_front();
        return;
    }
    if (modal == handedOver_ || actions_.empty()) return;
    handedOver_ = modal;
    auto action = std::move(actions_.front());
    actions_.pop_front();
    action(*modal);
}

namespace {

app::Settings quickSettings() {
    app::Settings settings = app::buildSettings();
    settings.passwordIterations = 1000;  // the least a password file may carry: keeps each login quick
    return settings;
}

}  // namespace

// The form works through the wrapper if wrap returns one, else through files_; desktop_ holds
// files_ itself and so bypasses the wrapper.
MainWindowSession::MainWindowSession(const FileSystemWrapper& wrap) : desktop_(&files_), settings_(quickSettings()) {
    if (wrap) wrapped_ = wrap(files_, workDir_.path());
    sys::FileSystem& files = wrapped_ ? *wrapped_ : static_cast<sys::FileSystem&>(files_);
    form_ = std::make_unique<app::MainWindow>(app::Services{files, crypto_, desktop_, settings_});
    window_ = desktop_.createWindow(*form_);
    window_->open();
    if (!QTest::qWaitForWindowExposed(window_.get())) qFatal("the main window was never shown");
    // logIn() and pressKey() rely on focusWidget(), so the window is made active before any test
    // types.
    window_->activateWindow();
    QApplication::setActiveWindow(window_.get());
}

MainWindowSession::~MainWindowSession() {
    // The window was created from *form_, so it goes first.
    window_.reset();
    form_.reset();
}

QAction* MainWindowSession::action(const char* name) const {
    return window_->findChild<QAction*>(QString::fromLatin1(name));
}

void MainWindowSession::skipPrompt() { form_->promptTimer.fire(); }

// Types into whichever widget has focus, so the password field must already hold it.
void MainWindowSession::logIn(const QString& password) {
    QWidget* field = window_->focusWidget();
    QTest::keyClicks(field, password);
    pressKey(*window_, Qt::Key_Return);
}

QString MainWindowSession::makeFolder(const QString& name) {
    const QString path = workDir_.file(name);
    QDir().mkpath(path);
    return path;
}

QString MainWindowSession::makeFile(const QString& name) {
    const QString path = workDir_.file(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot make a file");
    return path;
}

OpenedUrls::OpenedUrls() {
    // Qt calls the handler by its name, so "open" must remain an invokable method of this class.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

OpenedUrls::~OpenedUrls() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// PATH is replaced, not extended, so with kNoOpener the search finds no xdg-open at all. Otherwise
// the script appends its first argument to the record and ends with the given code, e.g. 3 writes
// "exit 3".
FakeOpener::FakeOpener(int exitCode) : previousPath_(qgetenv("PATH")) {
    if (!dir_.isValid()) qFatal("cannot make a folder for the opener");
    if (exitCode != kNoOpener) {
        QFile script(dir_.filePath(QStringLiteral("xdg-open")));
        const QByteArray record = QFile::encodeName(dir_.filePath(QStringLiteral("opened")));
        if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record +
                                                               "'\nexit " + QByteArray::number(exitCode) + "\n") < 0)
            qFatal("cannot write the opener");
        // Closing flushes the text and lets the script run, since Linux refuses to execute a file
        // still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(dir_.path()));
}

FakeOpener::~FakeOpener() { qputenv("PATH", previousPath_); }

QStringList FakeOpener::opened() const {
    QFile record(dir_.filePath(QStringLiteral("opened")));
    // The record appears only once the script has run, so no file means nothing was opened.
    if (!record.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString saveScreenshot(QWidget& widget, const QString& name) {
    const QString path = QStringLiteral(DEDUVUVU_SCREENSHOT_DIR "/%1.png").arg(name);
    widget.grab().save(path);
    return path;
}

void pressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text, bool autoRepeat) {
    // Chosen once, so the release reaches the same widget even if the press moves focus.
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(target, &release);
}

}  // namespace qt_test
