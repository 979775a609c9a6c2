// What the user does to the open main window, and the answers dialogs give.
#include <optional>

#include "scenario/key_names.h"
#include "scenario/player.h"
#include "scenario/step_failure.h"
#include "sys/unicode.h"

namespace scenario {

// Text goes to the window as typed input, whereas settext below hands it straight to the password
// field.
void Player::typeStep(const Step& step) { window().type(wide(step.args[1])); }

void Player::settextStep(const Step& step) {
    ui::Edit& edit = form().passwordField;
    // A user could not edit a hidden field, so the step fails instead of changing it unseen.
    if (!edit.showing()) failStep("expected the password field to be showing, found it hidden");
    edit.userEdited(wide(step.args[1]));
}

// The stroke carries a virtual key and the character it types; that character is zero for keys
// that type nothing.
void Player::keyStep(const Step& step) {
    const std::optional<KeyStroke> key = parseKeyName(step.args[1]);
    if (!key) failStep("unknown key " + quote(step.args[1]));
    window().keyDown(key->virtualKey, key->character);
}

void Player::clickStep(const Step& step) {
    const std::string& name = step.args[1];
    ui::headless::HeadlessWindow& headless = window();
    // Panels and menu items are looked up in different ways, so the name decides first. The cast
    // to Panel below relies on this check.
    if (isButtonPanelName(name)) {
        auto* panel = static_cast<ui::Panel*>(form().findControl(name));
        if (!panel->showing()) failStep("expected " + name + " to be clickable, found it hidden");
        if (!headless.click(*panel)) failStep("expected " + name + " to be clickable, found it covered");
        return;
    }
    ui::MenuItem* item = form().findMenuItem(name);
    if (!item) failStep("expected a button panel (Panel3..Panel9) or a menu item, found " + quote(name));
    if (!headless.click(*item)) {
        // A refused click is put down to the item or a menu above it being disabled. The walk
        // upwards stops at the first disabled one, so an enabled item in a disabled menu is
        // reported under the menu's name.
        const ui::MenuItem* disabled = item;
        while (disabled->enabled()) disabled = disabled->parent();
        failStep("expected " + name + " to be reachable, found " +
                 (disabled == item ? "it disabled" : "its menu " + disabled->name() + " disabled"));
    }
}

// Calls click on the target itself, without asking the window whether it is showing, covered or
// enabled as clickStep does. Posted clicks and clicks typed ahead both come through here.
void Player::deliverClick(const std::string& name) {
    if (isButtonPanelName(name)) {
        buttonPanel(name).click();
        return;
    }
    ui::MenuItem* item = form().findMenuItem(name);
    if (!item) failStep("expected a button panel (Panel3..Panel9) or a menu item, found " + quote(name));
    item->click();
}

// A click another program posts, or one queued before the window changed:
// delivered as it is, and the program decides whether it may run.
void Player::postclickStep(const Step& step) { deliverClick(step.args[1]); }

// `typeahead key K`, `typeahead type TEXT`, `typeahead click NAME`: input that
// arrives while the next step is handled, played once that is done.
void Player::typeaheadStep(const Step& step) {
    const std::string& kind = step.args[1];
    const std::string& what = step.args[2];
    if (kind == "key") {
        const std::optional<KeyStroke> key = parseKeyName(what);
        if (!key) failStep("unknown key " + quote(what));
        // The name is parsed now, so a bad key fails this step and not a later one. The stroke is
        // copied into the callback because the local is gone by the time it runs, and window() is
        // asked again at that moment.
        window().typeAhead([this, stroke = *key] { window().keyDown(stroke.virtualKey, stroke.character); });
    } else if (kind == "type") {
        // The text is expanded here, before queueing, so the callback holds the finished string.
        window().typeAhead([this, typed = wide(what)] { window().type(typed); });
    } else if (kind == "click") {
        // Only the name is kept. The control is looked up when the click is played, so an unknown
        // name fails then and not in this step.
        window().typeAhead([this, name = what] { deliverClick(name); });
    } else {
        failStep("expected key, type or click after typeahead, found " + quote(kind));
    }
}

// Two clicks in quick succession: the second press is a double-click.
void Player::doubleclickStep(const Step& step) {
    const std::string& name = step.args[1];
    ui::Panel& panel = buttonPanel(name);
    // Checked beforehand, because the double-click below gives this step no result to test.
    if (!window().clickable(panel)) failStep("expected " + name + " to be clickable, found it out of sight");
    window().doubleClick(panel);
}

// A missing button word means the left button. An unknown word ends in failStep, which does not
// return, so no value is needed after it.
static ui::MouseButton mouseButton(const Step& step) {
    if (step.args.size() < 3 || step.args[2] == "left") return ui::MouseButton::Left;
    if (step.args[2] == "right") return ui::MouseButton::Right;
    if (step.args[2] == "middle") return ui::MouseButton::Middle;
    failStep("expected left, right or middle, found " + quote(step.args[2]));
}

// A mouse button pressed on a button panel and held there.
void Player::pressStep(const Step& step) {
    ui::Panel& panel = buttonPanel(step.args[1]);
    if (!window().clickable(panel)) failStep("expected " + step.args[1] + " to be clickable, found it out of sight");
    // Nothing here remembers which button is down; the release step has to name the panel and the
    // button again.
    panel.press(mouseButton(step));
}

// The held button let go away from the panel: no click.
void Player::releaseStep(const Step& step) { buttonPanel(step.args[1]).release(mouseButton(step), false); }

void Player::selectStep(const Step& step) {
    ui::ListBox& list = form().entryList;
    if (step.args[1] == "none") {
        // Index -1 stands for no selected line.
        list.userSelected(-1);
        return;
    }
    const std::int64_t index = number(step.args[1]);
    // With three lines, 0 to 2 are accepted. The check is made on the 64-bit number, so the cast
    // to int below cannot turn a huge index into a valid one.
    if (index < 0 || index >= list.count())
        failStep("expected a line to select at " + std::to_string(index) + ", found " + std::to_string(list.count()) +
                 " lines");
    list.userSelected(static_cast<int>(index));
}

// Every argument after the step word is one path, and all of them arrive in a single drop.
void Player::dropStep(const Step& step) {
    std::vector<std::u16string> items;
    for (std::size_t i = 1; i < step.args.size(); ++i) items.push_back(widePath(step.args[i]));
    window().drop(items);
}

// Queues the answer for a folder dialog ahead of the dialog itself, so this step has to come
// before the one that opens it. An empty optional stands for a cancelled dialog.
void Player::answerFolderStep(const Step& step) {
    if (step.args[2] == "cancel") {
        program_.desktop().queueFolderAnswer(std::nullopt);
        return;
    }
    program_.desktop().queueFolderAnswer(widePath(step.args[2]));
}

void Player::answerQuestionStep(const Step& step) {
    const std::string& answer = step.args[2];
    if (answer != "yes" && answer != "no") failStep("expected yes or no, found " + quote(answer));
    program_.desktop().queueQuestionAnswer(answer == "yes");
}

void Player::answerFilesStep(const Step& step) {
    // The word cancels only when it stands alone; among several arguments it is an ordinary path.
    // With no paths at all the answer is an empty list, which differs from cancelling.
    if (step.args.size() == 3 && step.args[2] == "cancel") {
        program_.desktop().queueFilesAnswer(std::nullopt);
        return;
    }
    std::vector<std::u16string> files;
    for (std::size_t i = 2; i < step.args.size(); ++i) files.push_back(widePath(step.args[i]));
    program_.desktop().queueFilesAnswer(std::move(files));
}

}  // namespace scenario
