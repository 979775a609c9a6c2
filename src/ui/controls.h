#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sys/line_store.h"
#include "ui/design_types.h"
#include "ui/form.h"
#include "ui/line_widths.h"
#include "ui/text_measurer.h"

namespace ui {

enum class ControlKind { Panel, Edit, ListBox, Memo };

// A control of a form. Design values are plain fields set once while the
// form is built; state that changes at run time goes through setters that
// tell the form's observer.
class Control {
public:
    Control(Form& form, ControlKind kind, std::string name, Control* parent);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& form() const { return form_; }
    ControlKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Control* parent() const { return parent_; }

    Rect bounds;
    Anchors anchors = kAnchorLeft | kAnchorTop;
    Colour colour{};
    Font font;
    int tabOrder = 0;

    // What assistive technology announces the control by, where its kind
    // gives it no name of its own (a panel is named by its caption).
    std::u16string accessibleName;
    // Whether the keyboard focus can rest on it: edits, list boxes and memos,
    // never a panel.
    bool takesFocus() const { return kind_ != ControlKind::Panel; }

    bool visible() const { return visible_; }
    // Hiding the control that has the focus, or a parent of it, leaves the
    // form with no focused control: the focus is given up (reported first)
    // before the control is hidden, and no other control takes it.
    void setVisible(bool visible);
    // Visible, and so are all its parents.
    bool showing() const;
    // Whether the user could see and use it now: showing, inside the form's
    // client area, and not covered by a later sibling of it or of one of its
    // parents.
    bool reachable() const;
    // The control itself or one of its children, at any depth.
    bool contains(const Control* other) const;

protected:
    void notify(Property property, int index = -1);

private:
    Form& form_;
    ControlKind kind_;
    std::string name_;
    Control* parent_;
    bool visible_ = true;
};

// A panel, optionally used as a button (hand cursor, hint, click).
class Panel : public Control {
public:
    Panel(Form& form, std::string name, Control* parent) : Control(form, ControlKind::Panel, std::move(name), parent) {}

    std::u16string caption;
    std::u16string hint;
    int bevelWidth = 1;
    bool handCursor = false;
    // Used as a button: assistive technology is offered a push button to
    // press; any other panel is announced as the panel it is.
    bool usedAsButton = false;
    std::function<void()> onClick;
    std::function<void(MouseButton)> onMouseDown;
    std::function<void(MouseButton)> onMouseUp;

    Bevel bevelInner() const { return bevelInner_; }
    Bevel bevelOuter() const { return bevelOuter_; }
    void setBevels(Bevel inner, Bevel outer);

    // The mouse as a front-end reports it; one rule for every front-end.
    // Any button pressed on the panel runs its mouse-down (the pressed look).
    // Its release runs the mouse-up first, so the panel is drawn released
    // before anything else happens, and then, for the primary button pressed
    // and released over the panel, the click. The second press of a
    // double-click is one more press, but its release clicks no second time.
    void press(MouseButton button, bool secondOfDoubleClick = false);
    void release(MouseButton button, bool over);
    // The mouse was taken away (another window captured it): every held
    // button counts as released, and nothing is clicked.
    void releaseAll();
    bool held(MouseButton button) const { return (heldButtons_ & bitOf(button)) != 0; }
    bool anyHeld() const { return heldButtons_ != 0; }

    // The events themselves, each guarded as Form::runEvent.
    void mouseDown(MouseButton button);
    void mouseUp(MouseButton button);
    // Runs only while the panel is reachable: a click posted by another
    // program, or queued before the panel was hidden or covered, does nothing.
    // Assistive technology's press of the button comes here too.
    void click();

private:
    static unsigned bitOf(MouseButton button) { return 1u << static_cast<unsigned>(button); }

    Bevel bevelInner_ = Bevel::None;
    Bevel bevelOuter_ = Bevel::Raised;
    unsigned heldButtons_ = 0;
    bool clickArmed_ = false;  // the primary button went down here by a single press
};

// A single-line field. Its text may be a password: every storage that held
// it is overwritten before it is freed or reused.
class Edit : public Control {
public:
    Edit(Form& form, std::string name, Control* parent) : Control(form, ControlKind::Edit, std::move(name), parent) {}
    ~Edit() override;

    const std::u16string& text() const { return text_; }
    void setText(std::u16string text);
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    char16_t passwordChar() const { return passwordChar_; }  // 0: none
    void setPasswordChar(char16_t c);
    int fontSizePoints() const { return fontSizePoints_; }
    void setFontSizePoints(int points);

    // The user typed or pasted: the whole new text. Ignored while read-only.
    // A front-end hands over its own copy: it is wiped here, used or not.
    void userEdited(std::u16string text);

private:
    std::u16string text_;
    bool readOnly_ = false;
    char16_t passwordChar_ = 0;
    int fontSizePoints_ = 0;  // 0: the designed font's own size
};

class ListBox : public Control {
public:
    ListBox(Form& form, std::string name, Control* parent)
        : Control(form, ControlKind::ListBox, std::move(name), parent) {}

    // Pixel width of a text on the list box's canvas at its canvas font size.
    using Measurer = std::unique_ptr<TextMeasurer>;
    void setMeasurer(Measurer measurer);
    int textWidth(std::u16string_view text) const;

    int canvasFontSizePoints() const { return canvasFontSizePoints_; }
    void setCanvasFontSizePoints(int points);

    // The width of the widest line, what measuring every line gives (0 for
    // none). The first call measures every line; from then on each edit
    // measures the lines it adds or takes away, until the lines are replaced
    // whole or the measure changes.
    int widestLineWidth();

    const sys::LineStore& lines() const { return lines_; }
    int count() const { return static_cast<int>(lines_.size()); }
    std::u16string_view line(int index) const { return lines_.at(static_cast<std::size_t>(index)); }
    void append(std::u16string_view line);
    void remove(int index);
    void replace(int index, std::u16string_view line);  // keeps the selection
    void clear();
    void setLines(sys::LineStore lines);  // clears the selection

    int selectedIndex() const { return selectedIndex_; }  // -1: none
    void select(int index);                               // -1 clears; out of range throws

    int horizontalExtent() const { return horizontalExtent_; }
    void setHorizontalExtent(int extent);

    // The user picked a line (or none).
    void userSelected(int index);

    // What a double-click on a line does, once the line is selected.
    std::function<void()> onDoubleClick;
    // The user double-clicked a line: it is selected and onDoubleClick runs,
    // guarded as Form::runEvent. Nothing happens while the form is busy, or
    // for no line (a double-click below the last one).
    void userDoubleClicked(int index);

private:
    sys::LineStore lines_;
    int selectedIndex_ = -1;
    int horizontalExtent_ = 0;
    int canvasFontSizePoints_ = 0;
    Measurer measurer_;
    LineWidthCounts widths_;
    bool widthsCounted_ = false;  // widths_ stands for lines_
};

class Memo : public Control {
public:
    Memo(Form& form, std::string name, Control* parent) : Control(form, ControlKind::Memo, std::move(name), parent) {}

    std::vector<std::u16string> lines;
    bool readOnly = true;
    bool wordWrap = true;
    bool verticalScrollBar = true;
    bool horizontalScrollBar = true;

    // Lines that wrap at the memo's width never need scrolling sideways: a
    // wrapping memo shows no horizontal bar, whatever its design says.
    bool showsHorizontalScrollBar() const { return horizontalScrollBar && !wordWrap; }
};

class MenuItem {
public:
    MenuItem(Form& form, std::string name, std::u16string caption, MenuItem* parent);
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::string& name() const { return name_; }
    const std::u16string& caption() const { return caption_; }
    MenuItem* parent() const { return parent_; }
    bool isSeparator() const { return caption_ == u"-"; }
    const std::vector<MenuItem*>& children() const { return children_; }
    MenuItem& add(std::string name, std::u16string caption);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and so are all the menus above it.
    bool reachable() const;

    std::function<void()> onClick;
    // Chosen by the user. Runs only while the item is reachable: a command
    // posted by another program, or queued before its menu was disabled,
    // does nothing.
    void click();

private:
    Form& form_;
    std::string name_;
    std::u16string caption_;
    MenuItem* parent_;
    bool enabled_ = true;
    std::vector<std::unique_ptr<MenuItem>> owned_;
    std::vector<MenuItem*> children_;
};

class Timer {
public:
    Timer(Form& form, std::string name, int intervalMs)
        : form_(form), name_(std::move(name)), intervalMs_(intervalMs) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& name() const { return name_; }
    int intervalMs() const { return intervalMs_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    std::function<void()> onTimer;
    void fire();

private:
    Form& form_;
    std::string name_;
    int intervalMs_;
    bool enabled_ = true;
};

}  // namespace ui
