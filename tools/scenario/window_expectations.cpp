// Expectations on the open main window's controls and state.
#include "scenario/player.h"
#include "scenario/step_failure.h"
#include "sys/unicode.h"

namespace scenario {
namespace {

// Checks the state of the open main window against a scenario's words. A handler reads its
// arguments from args[2] on, turns the expected and the found value into text and leaves the
// verdict to compare(), whose mismatch becomes a ScenarioError that Player::run() gives its line.
// Two-way answers pass through parseFlag(), which refuses a word outside its pair, so a typing
// slip is not reported as a wrong state. The window comes through form(), window() or
// buttonPanel(), which fail the step when none is open; expectRunning() does without it.
bool parseFlag(const std::string& word, const char* yes, const char* no) {
    if (word == yes) return true;
    if (word != no) failStep(std::string("expected ") + yes + " or " + no + ", found " + quote(word));
    return false;
}

// Equality is exact, so both sides must be formatted alike; callers quote free text and pass fixed
// words bare.
void compare(const std::string& what, const std::string& expected, const std::string& found) {
    if (expected != found) failStep("expected " + what + " " + expected + ", found " + found);
}

void compareNumber(const std::string& what, std::int64_t expected, std::int64_t found) {
    compare(what, std::to_string(expected), std::to_string(found));
}

const char* word(bool value, const char* yes, const char* no) { return value ? yes : no; }

// The designed font size in points at 96 pixels per inch, rounded as the
// platform does.
int pointsOfPixels(int pixels) { return (pixels * 72 + 48) / 96; }

}  // namespace

void Player::expectState(const Step& step) {
    const bool locked = parseFlag(step.args[2], "locked", "unlocked");
    compare("state", word(locked, "locked", "unlocked"), word(form().locked(), "locked", "unlocked"));
}

void Player::expectLines(const Step& step) {
    std::vector<std::string> found;
    for (const std::u16string_view line : form().entryList.lines()) found.push_back(sys::utf16ToUtf8(line));
    const std::vector<std::string> expected = expandedBlock(step);
    // Count and order have to match as well as the texts; an empty block demands an empty list.
    if (expected != found) failStep("expected " + describeLines(expected) + "; found " + describeLines(found));
}

void Player::expectSelected(const Step& step) {
    const int selected = form().entryList.selectedIndex();
    // A negative index means no selection and is found as "none", so an expected number below zero
    // can never match.
    const std::string found = selected < 0 ? "none" : std::to_string(selected);
    const std::string expected = step.args[2] == "none" ? "none" : std::to_string(number(step.args[2]));
    compare("selected", expected, found);
}

void Player::expectExtent(const Step& step) {
    compareNumber("extent", number(step.args[2]), form().entryList.horizontalExtent());
}

void Player::expectMaxwidth(const Step& step) {
    compareNumber("maxwidth", number(step.args[2]), form().state().maxItemWidth);
}

void Player::expectModified(const Step& step) {
    const bool expected = parseFlag(step.args[2], "true", "false");
    compare("modified", word(expected, "true", "false"), word(form().state().listModified, "true", "false"));
}

void Player::expectEdit(const Step& step) {
    const ui::Edit& edit = form().passwordField;
    const std::string& property = step.args[2];
    const std::string& value = step.args[3];
    if (property == "text") {
        compare("edit text", quote(text(value)), quote(edit.text()));
        return;
    }
    if (property == "readonly") {
        const bool expected = parseFlag(value, "true", "false");
        compare("edit readonly", word(expected, "true", "false"), word(edit.readOnly(), "true", "false"));
        return;
    }
    if (property == "passwordchar") {
        // A zero character counts as none. That word stays unquoted while a real character is
        // quoted, so the two cannot be mistaken for each other.
        const std::u16string found = edit.passwordChar() ? std::u16string(1, edit.passwordChar()) : u"";
        compare("edit passwordchar", value == "none" ? "none" : quote(text(value)),
                found.empty() ? "none" : quote(found));
        return;
    }
    if (property == "fontsize") {
        // A nonzero size in points wins; otherwise the font's pixel height is converted. 16 pixels
        // give (1152 + 48) / 96 = 12 after integer division, and 13 pixels give 984 / 96 = 10.
        const int points = edit.fontSizePoints() ? edit.fontSizePoints() : pointsOfPixels(edit.font.heightPixels);
        compareNumber("edit fontsize", number(value), points);
        return;
    }
    failStep("expected text, readonly, passwordchar or fontsize, found " + quote(property));
}

void Player::expectMenu(const Step& step) {
    const ui::MenuItem* item = form().findMenuItem(step.args[2]);
    if (!item) failStep("expected a menu item " + quote(step.args[2]) + ", found none");
    const bool expected = parseFlag(step.args[3], "enabled", "disabled");
    // Compares the item's own enabled() alone; whether the menus above it are enabled too is for
    // expectClickable().
    compare("menu " + step.args[2], word(expected, "enabled", "disabled"),
            word(item->enabled(), "enabled", "disabled"));
}

// A panel is visible when the user can see it: it is showing and no later
// control covers it (Panel2 covers the whole button bar).
void Player::expectPanel(const Step& step) {
    const ui::Control* control = form().findControl(step.args[2]);
    // The kind has to be tested before the static_cast below, which is right only for a panel.
    if (!control || control->kind() != ui::ControlKind::Panel)
        failStep("expected a panel " + quote(step.args[2]) + ", found none");
    const bool expected = parseFlag(step.args[3], "visible", "hidden");
    const bool seen = window().clickable(*static_cast<const ui::Panel*>(control));
    compare("panel " + step.args[2], word(expected, "visible", "hidden"), word(seen, "visible", "hidden"));
}

void Player::expectFocus(const Step& step) {
    const std::string& expected = step.args[2];
    // A name that no control has is refused here, so a misspelling does not pass for a wrong
    // focus. "none" stands for a form without a focused control.
    if (expected != "none" && !form().findControl(expected))
        failStep("expected Edit1, ListBox1 or none, found " + quote(expected));
    const ui::Control* focused = form().focused();
    compare("focus", expected, focused ? focused->name() : "none");
}

// Whether "click NAME" would run: a button panel the user can see, or a
// menu item whose menus are all enabled.
void Player::expectClickable(const Step& step) {
    const std::string& name = step.args[2];
    const bool expected = parseFlag(step.args[3], "true", "false");
    bool found = false;
    // Button panels are tried first, and as in buttonPanel() the name test is all that guards the
    // lookup.
    if (isButtonPanelName(name)) {
        found = window().clickable(*static_cast<const ui::Panel*>(form().findControl(name)));
    } else if (const ui::MenuItem* item = form().findMenuItem(name)) {
        found = item->reachable();
    } else {
        failStep("expected a button panel (Panel3..Panel9) or a menu item, found " + quote(name));
    }
    compare("clickable " + name, word(expected, "true", "false"), word(found, "true", "false"));
}

// The inner bevel, which shows a button held down.
void Player::expectBevel(const Step& step) {
    // The panel is looked up first, so a wrong name is reported before a wrong bevel word. A value
    // other than the three tested reads as "none".
    const ui::Bevel bevel = buttonPanel(step.args[2]).bevelInner();
    const char* found = bevel == ui::Bevel::Lowered  ? "lowered"
                        : bevel == ui::Bevel::Raised ? "raised"
                        : bevel == ui::Bevel::Space  ? "space"
                                                     : "none";
    const std::string& expected = step.args[3];
    if (expected != "lowered" && expected != "raised" && expected != "space" && expected != "none")
        failStep("expected lowered, raised, space or none, found " + quote(expected));
    compare("bevel " + step.args[2], expected, found);
}

// Asks programRunning() and not form(), so that "false" can be confirmed with no window open.
void Player::expectRunning(const Step& step) {
    const bool expected = parseFlag(step.args[2], "true", "false");
    compare("running", word(expected, "true", "false"), word(programRunning(), "true", "false"));
}

}  // namespace scenario
