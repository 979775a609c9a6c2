#include "ui/headless/headless_window.h"

#include <algorithm>

#include "ui/controls.h"
#include "ui/keys.h"

namespace ui::headless {

// Digits, space and capitals have key codes equal to their characters; 'a' becomes 0x61 - 0x61 +
// 0x41 = 0x41. With 0 the character still reaches the edit through keyDown().
int virtualKeyForCharacter(char16_t c) {
    if (c >= u'a' && c <= u'z') return c - u'a' + 'A';
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ') return c;
    if (c == u'\r' || c == u'\n') return vk::kReturn;
    return 0;  // a character typed through a key the program never routes
}

HeadlessWindow::HeadlessWindow(Form& form, HeadlessDesktop& desktop, VirtualClock& clock)
    : form_(form), desktop_(desktop), clock_(clock) {
    form_.setObserver(this);
    for (Timer* timer : form_.timers()) timers_[timer].startedMs = clock_.nowMs();  // counting from creation
    for (Control* control : form_.controls()) {
        if (control->kind() != ControlKind::ListBox) continue;
        static_cast<ListBox*>(control)->setMeasurer(measureByFunction(
            [](std::u16string_view text, int) { return static_cast<int>(text.size()) * kPixelsPerCodeUnit; }));
    }
}

HeadlessWindow::~HeadlessWindow() {
    form_.setObserver(nullptr);
    desktop_.forget(form_);
}

void HeadlessWindow::show() { form_.show(); }

// Steps from one due time to the next and looks at all timers again after each firing, since a
// handler may switch timers on or off. With a 100 ms timer started at 0, wait(250) fires at 100
// and 200 and leaves the clock at 250.
void HeadlessWindow::wait(std::int64_t ms) {
    const std::int64_t end = clock_.nowMs() + ms;
    for (;;) {
        Timer* due = nullptr;
        // One past the end, so that a timer due exactly at the end still fires.
        std::int64_t dueAt = end + 1;
        for (auto& [timer, state] : timers_) {
            if (!timer->enabled()) continue;
            const std::int64_t at = state.startedMs + timer->intervalMs();
            if (at < dueAt) {
                dueAt = at;
                due = timer;
            }
        }
        if (!due) break;
        clock_.advance(dueAt - clock_.nowMs());
        // Set before firing, so that a restart made by the handler through changed() is not
        // overwritten.
        timers_[due].startedMs = dueAt;
        due->fire();
    }
    clock_.advance(end - clock_.nowMs());
}

void HeadlessWindow::keyDown(int virtualKey, char16_t character) {
    if (form_.keyDown(virtualKey)) return;
    Control* focused = form_.focused();
    if (character == 0 || !focused || focused->kind() != ControlKind::Edit) return;
    auto* edit = static_cast<Edit*>(focused);
    // Built in storage of its final size, so that no copy of a password is
    // left behind in a smaller block that was outgrown.
    std::u16string typed;
    typed.reserve(edit->text().size() + 1);
    typed.append(edit->text()).push_back(character);
    edit->userEdited(std::move(typed));
}

void HeadlessWindow::type(const std::u16string& text) {
    for (char16_t c : text) keyDown(virtualKeyForCharacter(c), c);
}

void HeadlessWindow::drop(const DroppedItems& items) {
    if (desktop_.acceptsDrops(form_)) form_.dropFiles(items);
}

void HeadlessWindow::typeAhead(std::function<void()> input) { typedAhead_.push_back(std::move(input)); }

void HeadlessWindow::playTypedAhead() {
    std::vector<std::function<void()>> queued;
    // Taken out first, because an input may call typeAhead() or end a busy period, and either
    // changes typedAhead_. Input added during the loop waits for the next call.
    queued.swap(typedAhead_);
    for (const auto& input : queued) input();
}

void HeadlessWindow::requestClose() { desktop_.close(form_); }

void HeadlessWindow::endSession() { desktop_.endSession(form_); }

bool HeadlessWindow::running() const { return !desktop_.isClosed(form_); }

bool HeadlessWindow::clickable(const Panel& panel) const { return panel.reachable(); }

bool HeadlessWindow::click(Panel& panel) {
    if (!clickable(panel)) return false;
    panel.press(MouseButton::Left);
    panel.release(MouseButton::Left, true);
    return true;
}

bool HeadlessWindow::doubleClick(Panel& panel) {
    // Checked again because the first click may have made the panel unreachable. The result is
    // then false although that click has run.
    if (!click(panel) || !clickable(panel)) return false;
    panel.press(MouseButton::Left, true);
    panel.release(MouseButton::Left, true);
    return true;
}

bool HeadlessWindow::click(MenuItem& item) {
    if (!item.reachable()) return false;
    item.click();
    return true;
}

void HeadlessWindow::changed(const Change& change) {
    if (change.property == Property::Busy && !form_.busy()) typedAhead_.clear();
    if (change.property == Property::TimerState && change.timer && change.timer->enabled())
        timers_[change.timer].startedMs = clock_.nowMs();
}

}  // namespace ui::headless
