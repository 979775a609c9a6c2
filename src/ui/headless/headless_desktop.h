#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/desktop.h"

namespace ui::headless {

// A desktop that holds state only: dialogs answer from queues, and every
// message, error report, modal window and shell open is recorded in order.
class HeadlessDesktop : public Desktop {
public:
    enum class EventKind { Message, Error, Question, Opened, Modal };
    struct Event {
        EventKind kind;
        std::u16string text;   // the message, error text, question, opened target, or the modal form's memo text
        std::string formName;  // for Modal
    };

    void showMessage(const std::u16string& text) override;
    void showError(const std::u16string& text) override;
    // Answers from its queue; with none queued, No, as the box's default.
    bool askYesNo(const std::u16string& text) override;
    std::optional<std::u16string> browseForFolder(const std::u16string& title) override;
    std::optional<std::vector<std::u16string>> chooseFiles() override;
    void keepOutOfDialogs(const std::u16string& path) override { keptOutOfDialogs_.push_back(path); }
    const std::vector<std::u16string>& keptOutOfDialogs() const { return keptOutOfDialogs_; }
    void openPath(const std::u16string& path, const std::u16string& failureReport) override;
    void openUrl(const std::u16string& url) override;
    void setCursor(Cursor cursor) override;
    Cursor cursor() const override { return cursor_; }
    void showModal(Form& form) override;
    void close(Form& form) override;
    // The desktop session ends: the form's session-end handling runs, and the
    // form is gone whatever it did.
    void endSession(Form& form);
    void activate(Form& form) override;
    void setDropAcceptance(Form& form, bool accept) override;
    // On a thread of its own, as the real front-ends run it; nothing else
    // happens meanwhile, so the step after the one that started the work sees
    // it done.
    void runOffWindowThread(Form& form, const std::function<void()>& work) override;

    // Answers for the next dialogs; a dialog with no queued answer is cancelled.
    void queueFolderAnswer(std::optional<std::u16string> answer) { folderAnswers_.push_back(std::move(answer)); }
    void queueFilesAnswer(std::optional<std::vector<std::u16string>> answer) {
        filesAnswers_.push_back(std::move(answer));
    }
    void queueQuestionAnswer(bool yes) { questionAnswers_.push_back(yes); }

    // Recorded events, oldest first; a test consumes what it has checked.
    std::deque<Event>& events() { return events_; }
    const std::vector<std::u16string>& folderBrowserTitles() const { return folderBrowserTitles_; }
    // Every cursor set, in order: shows an hourglass that came and went within a command.
    const std::vector<Cursor>& cursorHistory() const { return cursorHistory_; }
    void clearCursorHistory() { cursorHistory_.clear(); }
    // Told of every event as it is recorded, before anyone consumes it.
    void setEventListener(std::function<void(const Event&)> listener) { eventListener_ = std::move(listener); }

    bool acceptsDrops(const Form& form) const;
    bool isClosed(const Form& form) const;
    // Drops what is known about a form that is being destroyed, so that a new
    // form at the same address starts afresh.
    void forget(const Form& form);

private:
    void record(Event event);

    std::deque<Event> events_;
    std::function<void(const Event&)> eventListener_;
    std::deque<std::optional<std::u16string>> folderAnswers_;
    std::deque<std::optional<std::vector<std::u16string>>> filesAnswers_;
    std::deque<bool> questionAnswers_;
    std::vector<std::u16string> folderBrowserTitles_;
    std::vector<std::u16string> keptOutOfDialogs_;
    std::vector<Cursor> cursorHistory_;
    Cursor cursor_ = Cursor::Default;
    std::map<const Form*, bool> dropAcceptance_;
    std::map<const Form*, bool> closed_;
};

}  // namespace ui::headless
