#include "ui/form.h"

#include <exception>

#include "sys/unicode.h"
#include "ui/controls.h"
#include "ui/tab_order.h"

namespace ui {

Form::Form(std::string name) : name_(std::move(name)) {}

Form::~Form() = default;

Control* Form::findControl(const std::string& name) const {
    for (Control* control : controls_)
        if (control->name() == name) return control;
    return nullptr;
}

static MenuItem* findIn(const std::vector<MenuItem*>& items, const std::string& name) {
    for (MenuItem* item : items) {
        // An item is tested before its submenu, and that submenu before the next sibling, so the
        // first duplicate name in menu order wins.
        if (item->name() == name) return item;
        if (MenuItem* found = findIn(item->children(), name)) return found;
    }
    return nullptr;
}

MenuItem* Form::findMenuItem(const std::string& name) const { return findIn(menu_, name); }

void Form::setFocus(Control* control) {
    if (focused_ == control) return;
    // Stored before notifying, so an observer that asks focused() already gets the new value.
    focused_ = control;
    notify({this, control, nullptr, nullptr, Property::Focus, -1});
}

void Form::notify(Change change) {
    change.form = this;
    if (observer_) observer_->changed(change);
}

MenuItem& Form::addMenu(std::string name, std::u16string itemCaption) {
    menuOwned_.push_back(std::make_unique<MenuItem>(*this, std::move(name), std::move(itemCaption), nullptr));
    // The raw pointer stays valid when the owning vector grows: only the unique_ptr moves, not the
    // item.
    menu_.push_back(menuOwned_.back().get());
    return *menu_.back();
}

Timer& Form::addTimer(std::string name, int intervalMs) {
    timersOwned_.push_back(std::make_unique<Timer>(*this, std::move(name), intervalMs));
    timers_.push_back(timersOwned_.back().get());
    return *timers_.back();
}

bool Form::runEvent(const std::function<void()>& handler) {
    // Whatever the user did after the session's end was aimed at a program on its way out.
    if (sessionEnding_) return false;
    std::u16string report;
    ++handlerDepth_;
    try {
        handler();
        --handlerDepth_;
        return true;
    } catch (const QuietStop&) {
        --handlerDepth_;
        return false;
    } catch (const std::exception& e) {
        report = sys::utf8ToUtf16(e.what());
    } catch (...) {
        report = u"Непредвиденная ошибка";
    }
    // The handler has ended: its report is no part of it.
    --handlerDepth_;
    if (errorReporter_ && !sessionEnding_) errorReporter_(report);
    return false;
}

bool Form::requestClose() {
    return runEvent([this] {
        // With no onClose nothing can throw, so the form may close.
        if (onClose) onClose();
    });
}

void Form::endSession() {
    sessionEnding_ = true;
    if (sessionEnded_) return;
    sessionEnded_ = true;
    try {
        if (onClose) onClose();
    } catch (...) {
        // The program ends all the same.
    }
}

void Form::show() {
    if (onShow) runEvent(onShow);
    // Reached even when onShow failed. If the search finds no control, setFocus(nullptr) changes
    // nothing and notifies nobody.
    if (!focused_) setFocus(nextInTabOrder(*this, nullptr, false));
}

bool Form::keyDown(int virtualKey) {
    // While busy the key was aimed at a window about to change: it is taken
    // out of delivery, so that no control sees it either.
    if (busy()) return true;
    bool handled = false;
    if (onShortCut) runEvent([&] { onShortCut(virtualKey, handled); });
    return handled;
}

void Form::dropFiles(const DroppedItems& items) {
    if (onDropFiles && !busy()) runEvent([&] { onDropFiles(items); });
}

}  // namespace ui
