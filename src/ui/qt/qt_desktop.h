#pragma once
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "sys/file_system.h"
#include "ui/desktop.h"
#include "ui/qt/form_window.h"
#include "ui/qt/path_opener.h"
#include "ui/qt/window_host.h"
#include "ui/work_thread.h"

class QEventLoop;

class QFileDialog;
class QWidget;

namespace ui::qt {

// The desktop as Qt offers it: message boxes, the file dialogs, the desktop's
// default handler for paths and addresses, the wait cursor, and the windows
// of the forms it shows: it makes every form window and keeps the registry
// of those that live.
class QtDesktop : public Desktop, private WindowHost {
public:
    // `files`: where the dialogs read what the desktop hides (each folder's
    // `.hidden`, the attribute words); without it, the system's own.
    explicit QtDesktop(sys::FileSystem* files = nullptr, QString messageTitle = QStringLiteral("Deduvuvu"));
    ~QtDesktop() override;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    // A window for the form, known to the desktop for as long as it lives.
    // owner: the window a modal form is shown over.
    std::unique_ptr<FormWindow> createWindow(Form& form, QWidget* owner = nullptr);
    FormWindow* windowOf(const Form& form) const;

    // Once the session has ended no box shows: it would hold the end up,
    // with no one to read it. A question then answers No.
    void showMessage(const std::u16string& text) override;
    void showError(const std::u16string& text) override;
    bool askYesNo(const std::u16string& text) override;
    std::optional<std::u16string> browseForFolder(const std::u16string& title) override;
    std::optional<std::vector<std::u16string>> chooseFiles() override;
    void keepOutOfDialogs(const std::u16string& path) override;
    void openPath(const std::u16string& path, const std::u16string& failureReport) override;
    void openUrl(const std::u16string& url) override;
    // Openers of paths started that have not ended yet.
    int openersRunning() const { return opener_.running(); }
    void setCursor(Cursor cursor) override;
    Cursor cursor() const override { return cursor_; }
    void showModal(Form& form) override;
    void close(Form& form) override;
    void activate(Form& form) override;
    void setDropAcceptance(Form& form, bool accept) override;
    // The work runs on a thread of its own while an event loop here keeps
    // the windows painting, with the user's input events and drops taken out
    // of delivery; a close request waits for the busy period (FormWindow),
    // and so does the session's end. Work that is not done within
    // kSessionEndGrace of the session's end is abandoned with the process,
    // once the form's session end has run (it saves only what it safely can
    // beside the work).
    void runOffWindowThread(Form& form, const std::function<void()>& work) override;

    // What ends the process when work is abandoned; tests put a stand-in here.
    void setWorkAbandonment(std::function<void()> abandon) { abandonWork_ = std::move(abandon); }

private:
    void detach(FormWindow& window) override;
    void sessionEnded() override;
    // The work in flight is abandoned once the grace after the session's end is over.
    void armGrace();

    // The window dialogs belong to: the modal form on top, else the main window.
    QWidget* dialogOwner() const;
    // Qt's own file dialog, as the desktop's would be: over the owner, its
    // list without what the desktop hides.
    void prepareFileDialog(QFileDialog& dialog);

    QString messageTitle_;
    std::unique_ptr<sys::FileSystem> ownFiles_;
    sys::FileSystem& files_;
    std::vector<QString> keptOutOfDialogs_;
    PathOpener opener_;
    std::map<const Form*, FormWindow*> windows_;
    Cursor cursor_ = Cursor::Default;
    bool sessionEnded_ = false;
    // The work in flight, while runOffWindowThread waits for it.
    struct WorkInFlight;
    WorkInFlight* inFlight_ = nullptr;
    std::chrono::steady_clock::time_point graceEnds_{};  // once the session has ended
    std::function<void()> abandonWork_ = abandonWorkAndEnd;
};

}  // namespace ui::qt
