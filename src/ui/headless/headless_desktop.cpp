#include "ui/headless/headless_desktop.h"

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/work_thread.h"

namespace ui::headless {

void HeadlessDesktop::showMessage(const std::u16string& text) { record({EventKind::Message, text, {}}); }

void HeadlessDesktop::showError(const std::u16string& text) { record({EventKind::Error, text, {}}); }

bool HeadlessDesktop::askYesNo(const std::u16string& text) {
    record({EventKind::Question, text, {}});
    if (questionAnswers_.empty()) return false;
    const bool yes = questionAnswers_.front();
    questionAnswers_.pop_front();
    return yes;
}

std::optional<std::u16string> HeadlessDesktop::browseForFolder(const std::u16string& title) {
    folderBrowserTitles_.push_back(title);
    if (folderAnswers_.empty()) return std::nullopt;
    auto answer = std::move(folderAnswers_.front());
    folderAnswers_.pop_front();
    return answer;
}

std::optional<std::vector<std::u16string>> HeadlessDesktop::chooseFiles() {
    if (filesAnswers_.empty()) return std::nullopt;
    // Read before the pop destroys the entry. A queued empty list is not a cancel: it comes back
    // as an answer with no files.
    const bool cancelled = !filesAnswers_.front().has_value();
    std::vector<std::u16string> files;
    if (!cancelled) files.swap(*filesAnswers_.front());
    filesAnswers_.pop_front();
    if (cancelled) return std::nullopt;
    return files;
}

void HeadlessDesktop::runOffWindowThread(Form&, const std::function<void()>& work) {
    WorkThread thread(work);
    thread.finish();
}

void HeadlessDesktop::openPath(const std::u16string& path, const std::u16string&) {
    record({EventKind::Opened, path, {}});
}

void HeadlessDesktop::openUrl(const std::u16string& url) { record({EventKind::Opened, url, {}}); }

void HeadlessDesktop::setCursor(Cursor cursor) {
    cursor_ = cursor;
    cursorHistory_.push_back(cursor);
}

void HeadlessDesktop::showModal(Form& form) {
    // The modal window is shown and closed at once; what it showed is its text.
    std::u16string text;
    for (const Control* control : form.controls()) {
        if (control->kind() != ControlKind::Memo) continue;
        for (const std::u16string& line : static_cast<const Memo*>(control)->lines) text += line + u"\n";
    }
    // Recorded before the close request, so the event precedes whatever the form's close handling
    // records. Memo lines "a" and "b" give "a\nb\n".
    record({EventKind::Modal, text, form.name()});
    form.requestClose();
}

void HeadlessDesktop::close(Form& form) {
    // A form that refuses to close gets no mark, so isClosed() does not change.
    if (form.requestClose()) closed_[&form] = true;
}

void HeadlessDesktop::endSession(Form& form) {
    form.endSession();
    closed_[&form] = true;
}

void HeadlessDesktop::activate(Form&) {}

void HeadlessDesktop::setDropAcceptance(Form& form, bool accept) { dropAcceptance_[&form] = accept; }

bool HeadlessDesktop::acceptsDrops(const Form& form) const {
    auto it = dropAcceptance_.find(&form);
    return it != dropAcceptance_.end() && it->second;
}

void HeadlessDesktop::forget(const Form& form) {
    dropAcceptance_.erase(&form);
    closed_.erase(&form);
}

void HeadlessDesktop::record(Event event) {
    events_.push_back(std::move(event));
    // The listener gets a reference into the deque. Further events appended meanwhile leave it
    // valid; removing this event ends it.
    if (eventListener_) eventListener_(events_.back());
}

bool HeadlessDesktop::isClosed(const Form& form) const {
    auto it = closed_.find(&form);
    return it != closed_.end() && it->second;
}

}  // namespace ui::headless
