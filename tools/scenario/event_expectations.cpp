// Expectations on what the program showed or asked of the desktop. Each
// recorded event is checked in order and consumed.
#include <algorithm>

#include "scenario/player.h"
#include "scenario/step_failure.h"
#include "sys/unicode.h"

namespace scenario {

using Event = ui::headless::HeadlessDesktop::Event;
using EventKind = ui::headless::HeadlessDesktop::EventKind;

namespace {

std::string describe(const Event& event) {
    switch (event.kind) {
        case EventKind::Message: return "message " + quote(event.text);
        case EventKind::Error: return "error " + quote(event.text);
        case EventKind::Question: return "question " + quote(event.text);
        case EventKind::Opened: return "opened " + quote(event.text);
        case EventKind::Modal: return "help (modal window " + event.formName + ")";
    }
    return "an event";
}

// Any shape other than the hourglass is called "default", which matters to expectCursor because it
// compares these names.
const char* cursorName(ui::Cursor cursor) { return cursor == ui::Cursor::Hourglass ? "hourglass" : "default"; }

ui::Cursor parseCursor(const std::string& word) {
    if (word == "hourglass") return ui::Cursor::Hourglass;
    if (word != "default") failStep("expected default or hourglass, found " + quote(word));
    return ui::Cursor::Default;
}

}  // namespace

// Takes the oldest event off the queue, whatever its kind, and fails if it is not the wanted one.
// Expectations therefore have to follow the order of the events. The caller's wording in wanted
// serves only the failure text; comparing the event's content is left to the caller.
Event Player::takeEvent(EventKind kind, const std::string& wanted) {
    auto& events = program_.desktop().events();
    if (events.empty()) failStep("expected " + wanted + ", found nothing");
    // Moved out before pop_front destroys the queued element.
    Event event = std::move(events.front());
    events.pop_front();
    if (event.kind != kind) failStep("expected " + wanted + ", found " + describe(event));
    return event;
}

void Player::expectMessage(const Step& step) {
    const std::string expected = "message " + quote(text(step.args[2]));
    const Event event = takeEvent(EventKind::Message, expected);
    // The whole text has to match, unlike expectError, which looks for a part of it.
    if (event.text != wide(step.args[2])) failStep("expected " + expected + ", found " + describe(event));
}

// With a text, the question must be exactly it.
void Player::expectQuestion(const Step& step) {
    const bool withText = step.args.size() > 2;
    const std::string expected = withText ? "question " + quote(text(step.args[2])) : "question";
    const Event event = takeEvent(EventKind::Question, expected);
    if (withText && event.text != wide(step.args[2])) failStep("expected " + expected + ", found " + describe(event));
}

// With a text, the report must contain it (a report may run over several
// lines: what failed, then the system's reason).
void Player::expectError(const Step& step) {
    // With no text argument, any error report at the front of the queue will do.
    const bool withText = step.args.size() > 2;
    const std::string expected = withText ? "error " + quote(text(step.args[2])) : "error";
    const Event event = takeEvent(EventKind::Error, expected);
    if (withText && event.text.find(wide(step.args[2])) == std::u16string::npos)
        failStep("expected " + expected + ", found " + describe(event));
}

void Player::expectOpened(const Step& step) {
    const std::string expected = "opened " + quote(pathText(step.args[2]));
    const Event event = takeEvent(EventKind::Opened, expected);
    if (event.text != widePath(step.args[2])) failStep("expected " + expected + ", found " + describe(event));
}

// Any modal window satisfies this; which form it was is not checked.
void Player::expectHelp(const Step&) { takeEvent(EventKind::Modal, "help"); }

// Only looks at the queue and consumes nothing. With three events waiting, the failure describes
// the first and adds "and 2 more".
void Player::expectQuiet(const Step&) {
    const auto& events = program_.desktop().events();
    if (events.empty()) return;
    std::string found = describe(events.front());
    if (events.size() > 1) found += " and " + std::to_string(events.size() - 1) + " more";
    failStep("expected quiet, found " + found);
}

void Player::expectCursor(const Step& step) {
    const ui::Cursor expected = parseCursor(step.args[2]);
    const std::string found = cursorName(program_.desktop().cursor());
    if (found != cursorName(expected))
        failStep(std::string("expected cursor ") + cursorName(expected) + ", found " + found);
}

// Whether the cursor was set to this shape since the last such check (or
// "none": not set at all); the record starts afresh afterwards.
void Player::expectCursorWas(const Step& step) {
    // Copied before the clearing, so the check works on the old record. Clearing comes ahead of
    // the comparisons, so a failed check starts a new record too.
    std::vector<ui::Cursor> history = program_.desktop().cursorHistory();
    program_.desktop().clearCursorHistory();
    std::string found = "none";
    for (std::size_t i = 0; i < history.size(); ++i)
        found = (i ? found + ", " : std::string()) + cursorName(history[i]);
    // Handled before parseCursor, which knows only the two shapes and would reject "none".
    if (step.args[2] == "none") {
        if (!history.empty()) failStep("expected no cursor change, found " + found);
        return;
    }
    const ui::Cursor expected = parseCursor(step.args[2]);
    // One occurrence anywhere is enough: after hourglass, default, a check for either shape
    // passes.
    if (std::find(history.begin(), history.end(), expected) == history.end())
        failStep(std::string("expected cursor-was ") + cursorName(expected) + ", found " + found);
}

}  // namespace scenario
