#include "ui/controls.h"

#include <algorithm>
#include <stdexcept>

#include "sys/secure_wipe.h"

namespace ui {

Control::Control(Form& form, ControlKind kind, std::string name, Control* parent)
    : form_(form), kind_(kind), name_(std::move(name)), parent_(parent) {}

void Control::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    // Keys must not go on reaching a control nobody can see. The focus goes
    // first: a front-end that hid its widget before would let its toolkit
    // hand the focus on to some other control.
    if (!visible && contains(form_.focused())) form_.setFocus(nullptr);
    notify(Property::Visible);
}

bool Control::showing() const {
    for (const Control* c = this; c; c = c->parent())
        if (!c->visible()) return false;
    return true;
}

bool Control::contains(const Control* other) const {
    for (; other; other = other->parent())
        if (other == this) return true;
    return false;
}

void Control::notify(Property property, int index) { form_.notify({&form_, this, nullptr, nullptr, property, index}); }

void Panel::setBevels(Bevel inner, Bevel outer) {
    if (inner == bevelInner_ && outer == bevelOuter_) return;
    bevelInner_ = inner;
    bevelOuter_ = outer;
    notify(Property::Bevel);
}

void Panel::press(MouseButton button, bool secondOfDoubleClick) {
    // Pressed while the form was busy, it clicks neither now nor afterwards.
    if (form().busy()) return;
    // A toolkit may report the second press as a press and then once more as
    // a double-click: either way it clicks no second time.
    if (button == MouseButton::Left && secondOfDoubleClick) clickArmed_ = false;
    if (held(button)) return;
    heldButtons_ |= bitOf(button);
    if (button == MouseButton::Left && !secondOfDoubleClick) clickArmed_ = true;
    mouseDown(button);
}

void Panel::release(MouseButton button, bool over) {
    if (!held(button)) return;  // pressed somewhere else
    heldButtons_ &= ~bitOf(button);
    const bool clicked = button == MouseButton::Left && clickArmed_ && over;
    if (button == MouseButton::Left) clickArmed_ = false;
    mouseUp(button);
    if (clicked) click();
}

void Panel::releaseAll() {
    for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) release(button, false);
}

void Panel::mouseDown(MouseButton button) {
    if (onMouseDown && !form().busy()) form().runEvent([&] { onMouseDown(button); });
}

void Panel::mouseUp(MouseButton button) {
    if (onMouseUp && !form().busy()) form().runEvent([&] { onMouseUp(button); });
}

namespace {

// A control's bounds in the form's client area.
Rect clientRect(const Control& control) {
    Rect rect = control.bounds;
    for (const Control* parent = control.parent(); parent; parent = parent->parent()) {
        rect.left += parent->bounds.left;
        rect.top += parent->bounds.top;
    }
    return rect;
}

bool covers(const Rect& cover, const Rect& target) {
    return cover.left <= target.left && cover.top <= target.top &&
           cover.left + cover.width >= target.left + target.width &&
           cover.top + cover.height >= target.top + target.height;
}

// A showing sibling created after `layer` that lies over all of `target`.
bool coveredByLaterSibling(const Form& form, const Control& layer, const Rect& target) {
    bool later = false;
    for (const Control* sibling : form.controls()) {
        if (sibling == &layer) {
            later = true;
            continue;
        }
        if (later && sibling->parent() == layer.parent() && sibling->showing() && covers(clientRect(*sibling), target))
            return true;
    }
    return false;
}

}  // namespace

bool Control::reachable() const {
    if (!showing()) return false;
    // Only the part inside the client area can be seen.
    Rect target = clientRect(*this);
    if (form().clientWidth > 0 && form().clientHeight > 0) {
        const int right = std::min(target.left + target.width, form().clientWidth);
        const int bottom = std::min(target.top + target.height, form().clientHeight);
        target.left = std::max(target.left, 0);
        target.top = std::max(target.top, 0);
        target.width = right - target.left;
        target.height = bottom - target.top;
        if (target.width <= 0 || target.height <= 0) return false;
    }
    for (const Control* layer = this; layer; layer = layer->parent())
        if (coveredByLaterSibling(form(), *layer, target)) return false;
    return true;
}

void Panel::click() {
    if (onClick && reachable() && !form().busy()) form().runEvent(onClick);
}

// The field may hold a password: no storage that held its text is freed or
// reused before it was overwritten, the caller's argument included.
void Edit::setText(std::u16string text) {
    if (text == text_) {
        sys::secureWipeStorage(text);
        return;
    }
    sys::secureWipeStorage(text_);
    text_.swap(text);  // the old storage, now blank, goes with the argument
    notify(Property::Text);
}

Edit::~Edit() { sys::secureWipeStorage(text_); }

void Edit::userEdited(std::u16string text) {
    if (readOnly_ || form().busy()) {
        sys::secureWipeStorage(text);
        return;
    }
    setText(std::move(text));
}

void Edit::setReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    notify(Property::ReadOnly);
}

void Edit::setPasswordChar(char16_t c) {
    if (c == passwordChar_) return;
    passwordChar_ = c;
    notify(Property::PasswordChar);
}

void Edit::setFontSizePoints(int points) {
    if (points == fontSizePoints_) return;
    fontSizePoints_ = points;
    notify(Property::FontSize);
}

void ListBox::setMeasurer(Measurer measurer) {
    measurer_ = std::move(measurer);
    widthsCounted_ = false;
}

void ListBox::setCanvasFontSizePoints(int points) {
    if (points != canvasFontSizePoints_) widthsCounted_ = false;
    canvasFontSizePoints_ = points;
}

int ListBox::textWidth(std::u16string_view text) const {
    if (!measurer_) throw std::logic_error("list box has no text measurer");
    return measurer_->width(text, canvasFontSizePoints_);
}

int ListBox::widestLineWidth() {
    if (!widthsCounted_) {
        const KnownLineWidth known = measurer_ ? measurer_->knownWidths(canvasFontSizePoints_) : KnownLineWidth();
        widths_ = countLineWidths(
            lines_.size(), [this](std::size_t i) { return lines_[i]; }, known,
            [this](std::u16string_view line) { return textWidth(line); });
        widthsCounted_ = true;
    }
    return widths_.widest();
}

void ListBox::append(std::u16string_view line) {
    // Measured before anything changes: should the measure fail, the list
    // and its counts stay as they were.
    if (widthsCounted_) widths_.add(textWidth(line));
    lines_.push_back(line);
    notify(Property::LineInserted, count() - 1);
}

void ListBox::remove(int index) {
    if (index < 0 || index >= count()) throw std::out_of_range("Индекс списка вне границ");
    if (widthsCounted_) widthsCounted_ = widths_.remove(textWidth(lines_[static_cast<std::size_t>(index)]));
    lines_.erase(static_cast<std::size_t>(index));
    if (selectedIndex_ == index)
        selectedIndex_ = -1;
    else if (selectedIndex_ > index)
        --selectedIndex_;
    notify(Property::LineRemoved, index);
}

void ListBox::replace(int index, std::u16string_view line) {
    if (index < 0 || index >= count()) throw std::out_of_range("Индекс списка вне границ");
    const auto at = static_cast<std::size_t>(index);
    if (widthsCounted_) {
        const int added = textWidth(line);
        widthsCounted_ = widths_.remove(textWidth(lines_[at]));
        widths_.add(added);
    }
    lines_.replace(at, line);
    notify(Property::LineReplaced, index);
}

void ListBox::clear() { setLines({}); }

void ListBox::setLines(sys::LineStore lines) {
    // The new lines are measured when their widest is first asked for.
    widths_.clear();
    widthsCounted_ = lines.empty() && measurer_;
    lines_ = std::move(lines);
    selectedIndex_ = -1;
    notify(Property::LinesReset);
}

void ListBox::select(int index) {
    if (index < -1 || index >= count()) throw std::out_of_range("Индекс списка вне границ");
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    notify(Property::Selection);
}

void ListBox::userSelected(int index) {
    // Not while the form is busy: the widget is told to show the model's
    // selection again.
    if (form().busy()) {
        notify(Property::Selection);
        return;
    }
    select(index);
}

void ListBox::userDoubleClicked(int index) {
    if (form().busy() || index < 0 || index >= count()) return;
    select(index);
    if (onDoubleClick) form().runEvent(onDoubleClick);
}

void ListBox::setHorizontalExtent(int extent) {
    if (extent == horizontalExtent_) return;
    horizontalExtent_ = extent;
    notify(Property::HorizontalExtent);
}

MenuItem::MenuItem(Form& form, std::string name, std::u16string caption, MenuItem* parent)
    : form_(form), name_(std::move(name)), caption_(std::move(caption)), parent_(parent) {}

MenuItem& MenuItem::add(std::string name, std::u16string caption) {
    owned_.push_back(std::make_unique<MenuItem>(form_, std::move(name), std::move(caption), this));
    children_.push_back(owned_.back().get());
    return *children_.back();
}

void MenuItem::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    form_.notify({&form_, nullptr, this, nullptr, Property::Enabled, -1});
}

bool MenuItem::reachable() const {
    for (const MenuItem* item = this; item; item = item->parent())
        if (!item->enabled()) return false;
    return true;
}

void MenuItem::click() {
    if (onClick && reachable() && !form_.busy()) form_.runEvent(onClick);
}

void Timer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    form_.notify({&form_, nullptr, nullptr, this, Property::TimerState, -1});
}

void Timer::fire() {
    if (enabled_ && onTimer) form_.runEvent(onTimer);
}

}  // namespace ui
