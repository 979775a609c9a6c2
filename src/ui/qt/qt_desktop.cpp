#include "ui/qt/qt_desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "sys/posix/posix_file_system.h"
#include "ui/qt/hidden_items_filter.h"
#include "ui/qt/message_box.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/typed_names_selection.h"
#include "ui/work_thread.h"

namespace ui::qt {

namespace {

// Takes the user's keys, clicks, wheel turns and drops out of delivery.
class UserInputHold : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: return true;
            default: return event->isInputEvent();
        }
    }
};

}  // namespace

QtDesktop::QtDesktop(sys::FileSystem* files, QString messageTitle)
    : messageTitle_(std::move(messageTitle)),
      ownFiles_(files ? nullptr : std::make_unique<sys::posix::PosixFileSystem>()),
      files_(files ? *files : *ownFiles_) {}

QtDesktop::~QtDesktop() {
    if (cursor_ == Cursor::Hourglass) QApplication::restoreOverrideCursor();
}

std::unique_ptr<FormWindow> QtDesktop::createWindow(Form& form, QWidget* owner) {
    auto window = std::make_unique<FormWindow>(form, static_cast<WindowHost&>(*this), owner);
    windows_[&form] = window.get();
    return window;
}

void QtDesktop::detach(FormWindow& window) {
    auto it = windows_.find(&window.form());
    if (it != windows_.end() && it->second == &window) windows_.erase(it);
}

FormWindow* QtDesktop::windowOf(const Form& form) const {
    auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second;
}

QWidget* QtDesktop::dialogOwner() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (const auto& [form, window] : windows_)
        if (window->isVisible()) return window;
    return nullptr;
}

void QtDesktop::showMessage(const std::u16string& text) {
    if (sessionEnded_) return;
    showMessageBox(dialogOwner(), QMessageBox::NoIcon, messageTitle_, toQString(text));
}

void QtDesktop::showError(const std::u16string& text) {
    if (sessionEnded_) return;
    showMessageBox(dialogOwner(), QMessageBox::Critical, messageTitle_, toQString(text));
}

bool QtDesktop::askYesNo(const std::u16string& text) {
    if (sessionEnded_) return false;
    return askQuestion(dialogOwner(), messageTitle_, toQString(text));
}

void QtDesktop::keepOutOfDialogs(const std::u16string& path) { keptOutOfDialogs_.push_back(toQString(path)); }

void QtDesktop::prepareFileDialog(QFileDialog& dialog) {
    // The desktop's own dialog, where it offers one, hides these itself.
    dialog.setProxyModel(new HiddenItemsFilter(files_, keptOutOfDialogs_, &dialog));
    // With the filter in place every typed name must still count.
    keepTypedNamesSelected(dialog);
}

std::optional<std::u16string> QtDesktop::browseForFolder(const std::u16string& title) {
    QFileDialog dialog(dialogOwner(), toQString(title));
    prepareFileDialog(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    // ReadOnly: the dialog offers no way to make, rename or delete folders.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    if (auto* newFolder = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"))) newFolder->hide();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return toU16(QDir::toNativeSeparators(chosen.first()));
}

std::optional<std::vector<std::u16string>> QtDesktop::chooseFiles() {
    QFileDialog dialog(dialogOwner());
    prepareFileDialog(dialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::u16string> files;
    for (const QString& file : dialog.selectedFiles()) files.push_back(toU16(QDir::toNativeSeparators(file)));
    if (files.empty()) return std::nullopt;
    return files;
}

// No shell ever parses either: a path is one argument of the opener, an
// address a URL. The desktop says nothing when it cannot open a path, so the
// program reports it.
void QtDesktop::openPath(const std::u16string& path, const std::u16string& failureReport) {
    opener_.open(toQString(path), [this, failureReport] { showError(failureReport); });
}

void QtDesktop::openUrl(const std::u16string& url) {
    const QUrl address(toQString(url), QUrl::StrictMode);
    if (address.isValid()) QDesktopServices::openUrl(address);
}

void QtDesktop::setCursor(Cursor cursor) {
    if (cursor == cursor_) return;
    if (cursor == Cursor::Hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    cursor_ = cursor;
}

void QtDesktop::showModal(Form& form) {
    const std::unique_ptr<FormWindow> window = createWindow(form, dialogOwner());
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    window->onClosed = [&loop] { loop.quit(); };
    window->open();
    if (!window->hasClosed()) loop.exec(QEventLoop::DialogExec);
}

struct QtDesktop::WorkInFlight {
    Form& form;
    WorkThread& thread;
    QEventLoop& loop;
    bool abandoned = false;
};

void QtDesktop::runOffWindowThread(Form& form, const std::function<void()>& work) {
    QEventLoop loop;
    UserInputHold hold;
    qApp->installEventFilter(&hold);  // the filter installed last sees events first
    {
        // Should the loop be gone by the time the call arrives, Qt drops the
        // call with it. Called by name, the call is made and handed over
        // inside Qt alone: a slot object made here would be freed by whichever
        // thread lets go of it last, through counts the thread sanitizer
        // cannot see.
        WorkThread thread(work, [&loop] { QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection); });
        WorkInFlight inFlight{form, thread, loop};
        WorkInFlight* const outer = std::exchange(inFlight_, &inFlight);
        if (sessionEnded_) armGrace();
        if (!thread.done()) loop.exec();
        inFlight_ = outer;
        qApp->removeEventFilter(&hold);
        thread.finish();
    }
}

void QtDesktop::armGrace() {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(graceEnds_ - std::chrono::steady_clock::now());
    WorkInFlight* const work = inFlight_;
    QTimer::singleShot(std::max(left, std::chrono::milliseconds(0)), &work->loop, [this, work] {
        if (work->thread.done() || work->abandoned) return;
        work->abandoned = true;
        // The form saves what it can beside the stuck work; then a call that
        // never comes back must not keep the process alive.
        work->form.endSession();
        abandonWork_();
    });
}

void QtDesktop::sessionEnded() {
    if (sessionEnded_) return;
    sessionEnded_ = true;
    graceEnds_ = std::chrono::steady_clock::now() + kSessionEndGrace;
    if (inFlight_) armGrace();
}

void QtDesktop::close(Form& form) {
    if (FormWindow* window = windowOf(form)) window->close();
}

void QtDesktop::activate(Form& form) {
    FormWindow* window = windowOf(form);
    if (!window) return;
    window->raise();
    window->activateWindow();
}

void QtDesktop::setDropAcceptance(Form& form, bool accept) {
    if (FormWindow* window = windowOf(form)) window->setDropAcceptance(accept);
}

}  // namespace ui::qt
