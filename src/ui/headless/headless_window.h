#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless/headless_desktop.h"

namespace ui::headless {

// Time that passes only when told.
class VirtualClock {
public:
    std::int64_t nowMs() const { return nowMs_; }
    void advance(std::int64_t ms) { nowMs_ += ms; }

private:
    std::int64_t nowMs_ = 0;
};

// Drives one form as a front-end would: measures text at 7 pixels per UTF-16
// code unit, fires its timers on the virtual clock, and delivers keys, typing
// and drops through the form's own entry points.
class HeadlessWindow : public FormObserver {
public:
    static constexpr int kPixelsPerCodeUnit = 7;

    HeadlessWindow(Form& form, HeadlessDesktop& desktop, VirtualClock& clock);
    ~HeadlessWindow() override;
    HeadlessWindow(const HeadlessWindow&) = delete;
    HeadlessWindow& operator=(const HeadlessWindow&) = delete;

    // Shows the form: its show event runs.
    void show();
    // Lets time pass; timers that come due fire in order.
    void wait(std::int64_t ms);

    // One key-down; when the form does not consume it, the focused edit gets
    // the character (if any) unless it is read-only.
    void keyDown(int virtualKey, char16_t character = 0);
    // A key-down and character for each code unit of the text.
    void type(const std::u16string& text);
    // The drop, delivered only while the form accepts drops.
    void drop(const DroppedItems& items);
    // Input that arrives while the next event is being handled: a real
    // message queue holds it until that event is done, then plays it. When a
    // busy period of the form ends meanwhile, it is thrown away instead.
    void typeAhead(std::function<void()> input);
    // Plays what was typed ahead and not thrown away, in order.
    void playTypedAhead();

    // The close box.
    void requestClose();
    // Log-off or shutdown.
    void endSession();
    bool running() const;

    // A panel the user can click: the model's rule (Panel::reachable).
    bool clickable(const Panel& panel) const;
    // The primary button pressed and released over the panel; false, and
    // nothing happens, when the panel cannot be clicked.
    bool click(Panel& panel);
    // Two clicks in quick succession: the second press is a double-click.
    bool doubleClick(Panel& panel);
    // A menu item chosen; false, and nothing runs, unless the item and all
    // the menus above it are enabled.
    bool click(MenuItem& item);

    // Mirrors what a real window system does on a change: a timer restarts
    // when enabled; input typed ahead goes when a busy period ends.
    void changed(const Change& change) override;

private:
    struct TimerClock {
        std::int64_t startedMs = 0;
    };

    Form& form_;
    HeadlessDesktop& desktop_;
    VirtualClock& clock_;
    std::map<Timer*, TimerClock> timers_;
    std::vector<std::function<void()>> typedAhead_;
};

// The virtual-key code a key with this character sends (letters upper-cased).
int virtualKeyForCharacter(char16_t c);

}  // namespace ui::headless
