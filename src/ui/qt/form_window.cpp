#include "ui/qt/form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "ui/anchoring.h"
#include "ui/qt/accessible_window.h"
#include "ui/tab_order.h"
#include "ui/qt/colours.h"
#include "ui/qt/dropped_items.h"
#include "ui/qt/edit_widget.h"
#include "ui/qt/fonts.h"
#include "ui/qt/list_box_widget.h"
#include "ui/qt/memo_widget.h"
#include "ui/qt/menu_bar.h"
#include "ui/qt/panel_widget.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/shortcut_filter.h"
#include "ui/qt/window_icons.h"

namespace ui::qt {

namespace {

// Frame, caption and menu bar of a resizable window with a menu where the
// windows were designed (Windows at 96 dpi): outer size less client size.
constexpr QSize kDesignedNonClient(16, 58);

Size designSize(const Rect& bounds) { return Size{bounds.width, bounds.height}; }

QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

std::vector<ListBox*> listBoxesOf(const Form& form) {
    std::vector<ListBox*> listBoxes;
    for (Control* control : form.controls())
        if (control->kind() == ControlKind::ListBox) listBoxes.push_back(static_cast<ListBox*>(control));
    return listBoxes;
}

}  // namespace

FormWindow::FormWindow(Form& form, WindowHost& host, QWidget* owner) : QWidget(owner), form_(form), host_(host) {
    announceFormWindows();
    setObjectName(QString::fromStdString(form.name()));
    buildFrame(owner);
    buildMenu();
    for (Control* control : form_.controls()) {
        QWidget* parent = control->parent() ? widgetFor(*control->parent()) : client_;
        const Size parentDesign =
            control->parent() ? designSize(control->parent()->bounds) : Size{form_.clientWidth, form_.clientHeight};
        QWidget* widget = buildControl(*control, parent);
        if (!control->accessibleName.empty()) widget->setAccessibleName(toQString(control->accessibleName));
        widget->setGeometry(toQRect(control->bounds));
        widget->setVisible(control->visible());
        placed_.push_back({control, widget, parentDesign});
        widgets_[control] = widget;
        if (parent != client_) parent->installEventFilter(this);
    }
    client_->installEventFilter(this);
    setTabOrder();
    buildTimers();
    for (ListBox* listBox : listBoxesOf(form_)) listBox->setMeasurer(std::make_unique<CanvasMeasurer>());
    if (form_.focused()) changed({&form_, form_.focused(), nullptr, nullptr, Property::Focus, -1});
    form_.setObserver(this);
    shortcuts_ = new ShortcutFilter(*this, form_);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChangedByUser(now); });
}

FormWindow::~FormWindow() {
    host_.detach(*this);
    form_.setObserver(nullptr);
    for (ListBox* listBox : listBoxesOf(form_)) listBox->setMeasurer(nullptr);
}

void FormWindow::buildFrame(QWidget* owner) {
    Qt::WindowFlags flags = (owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (form_.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (form_.maximizeBox && form_.resizable) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(toQString(form_.caption));
    setWindowIcon(iconOf(form_.icon));
    setFont(designedFont(form_.font));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setAutoFillBackground(true);
    QPalette colours = client_->palette();
    colours.setColor(QPalette::Window, toQColor(form_.colour));
    client_->setPalette(colours);
    layout->addWidget(client_);
}

void FormWindow::buildMenu() {
    if (form_.menu().empty()) return;
    menuBar_ = new QMenuBar(this);
    layout()->setMenuBar(menuBar_);
    actions_ = buildMenuBar(*menuBar_, form_.menu());
}

QWidget* FormWindow::buildControl(Control& control, QWidget* parent) {
    switch (control.kind()) {
        case ControlKind::Panel: return new PanelWidget(static_cast<Panel&>(control), parent);
        case ControlKind::Edit: return new EditWidget(static_cast<Edit&>(control), parent);
        case ControlKind::ListBox: return new ListBoxWidget(static_cast<ListBox&>(control), parent);
        case ControlKind::Memo: return new MemoWidget(static_cast<Memo&>(control), parent);
    }
    return new QWidget(parent);
}

void FormWindow::buildTimers() {
    // Timers count from the moment the window is built.
    for (Timer* timer : form_.timers()) {
        auto* qtimer = new QTimer(this);
        qtimer->setObjectName(QString::fromStdString(timer->name()));
        qtimer->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early
        qtimer->setInterval(timer->intervalMs());
        connect(qtimer, &QTimer::timeout, this, [timer] { timer->fire(); });
        if (timer->enabled()) qtimer->start();
        timers_[timer] = qtimer;
    }
}

// Qt's own focus chain follows the form's tab order too, for whatever moves
// the focus without Tab (focusNextPrevChild decides where Tab goes).
void FormWindow::setTabOrder() {
    const std::vector<Control*> order = tabOrder(form_);
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(widgetFor(*order[i - 1]), widgetFor(*order[i]));
}

QWidget* FormWindow::widgetFor(const Control& control) const {
    auto it = widgets_.find(&control);
    return it == widgets_.end() ? nullptr : it->second;
}

QAction* FormWindow::actionFor(const MenuItem& item) const {
    auto it = actions_.find(&item);
    return it == actions_.end() ? nullptr : it->second;
}

QTimer* FormWindow::timerFor(const Timer& timer) const {
    auto it = timers_.find(&timer);
    return it == timers_.end() ? nullptr : it->second;
}

Control* FormWindow::controlFor(const QWidget* widget) const {
    for (; widget && widget != this; widget = widget->parentWidget())
        for (const auto& [control, mirrored] : widgets_)
            if (mirrored == widget) return const_cast<Control*>(control);
    return nullptr;
}

int FormWindow::menuBarHeight() const {
    if (!menuBar_) return 0;
    const int width = form_.clientWidth;
    return menuBar_->hasHeightForWidth() ? menuBar_->heightForWidth(width) : menuBar_->sizeHint().height();
}

QSize FormWindow::designedWindowSize() const { return QSize(form_.clientWidth, form_.clientHeight + menuBarHeight()); }

// The designed minimum is an outer size on the platform the window was
// designed on, frame, caption and menu bar included. What it keeps free is
// the client area; the menu bar is ours to add, whatever its height here.
void FormWindow::applyMinimumSize() {
    if (!form_.resizable) {
        setFixedSize(designedWindowSize());
        return;
    }
    if (form_.minOuterWidth <= 0 && form_.minOuterHeight <= 0) return;
    const QSize client(form_.minOuterWidth - kDesignedNonClient.width(),
                       form_.minOuterHeight - kDesignedNonClient.height());
    setMinimumSize(client.width(), client.height() + menuBarHeight());
}

void FormWindow::open() {
    resize(designedWindowSize());
    applyMinimumSize();
    form_.show();
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
}

void FormWindow::placeChildrenOf(QWidget* container) {
    for (const Placed& placed : placed_) {
        if (placed.widget->parentWidget() != container) continue;
        const Size now{container->width(), container->height()};
        placed.widget->setGeometry(
            toQRect(anchoredBounds(placed.control->bounds, placed.control->anchors, placed.parentDesignSize, now)));
    }
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched->isWidgetType()) placeChildrenOf(static_cast<QWidget*>(watched));
    return false;
}

// Qt would also stop at a widget of its own that the form does not know (a
// scroll bar, the window itself), and the focus would seem lost.
bool FormWindow::focusNextPrevChild(bool next) {
    if (Control* target = nextInTabOrder(form_, form_.focused(), !next)) form_.setFocus(target);
    return true;
}

void FormWindow::focusChangedByUser(QWidget* now) {
    if (mirroringFocus_ || !now || now->window() != this) return;
    Control* control = controlFor(now);
    if (control && control != form_.focused()) {
        mirroringFocus_ = true;
        form_.setFocus(control);
        mirroringFocus_ = false;
    }
}

// The keyboard focus follows the form's focused control. With none the window
// itself holds it: keys still reach the form, and Qt never picks a control of
// its own (as it would for a window without a focus widget once activated).
void FormWindow::mirrorFocus() {
    const Control* focused = form_.focused();
    QWidget* target = focused ? widgetFor(*focused) : nullptr;
    mirroringFocus_ = true;
    (target ? target : this)->setFocus(Qt::OtherFocusReason);
    mirroringFocus_ = false;
}

void FormWindow::changed(const Change& change) {
    if (change.property == Property::Enabled && change.menuItem) {
        if (QAction* action = actionFor(*change.menuItem)) action->setEnabled(change.menuItem->enabled());
        return;
    }
    if (change.property == Property::TimerState && change.timer) {
        QTimer* timer = timerFor(*change.timer);
        if (!timer) return;
        if (change.timer->enabled())
            timer->start();
        else
            timer->stop();
        return;
    }
    if (change.property == Property::Focus) {
        if (!mirroringFocus_) mirrorFocus();
        return;
    }
    if (change.property == Property::Busy) {
        if (form_.busy()) return;
        discardQueuedInput();
        // Once the handler that was busy has returned.
        if (sessionEnd_ == SessionEnd::Pending)
            QMetaObject::invokeMethod(this, &FormWindow::finishSessionEnd, Qt::QueuedConnection);
        else if (closeWhenIdle_)
            QMetaObject::invokeMethod(this, &FormWindow::closeIfIdle, Qt::QueuedConnection);
        return;
    }
    if (change.control) changedControl(change);
}

void FormWindow::changedControl(const Change& change) {
    QWidget* widget = widgetFor(*change.control);
    if (!widget) return;
    if (change.property == Property::Visible) {
        widget->setVisible(change.control->visible());
        return;
    }
    switch (change.control->kind()) {
        case ControlKind::Panel: static_cast<PanelWidget*>(widget)->refresh(); return;
        case ControlKind::Edit: {
            auto* edit = static_cast<EditWidget*>(widget);
            if (change.property == Property::Text) edit->refreshText();
            if (change.property == Property::ReadOnly) edit->refreshReadOnly();
            if (change.property == Property::PasswordChar) edit->refreshPasswordChar();
            if (change.property == Property::FontSize) edit->refreshFontSize();
            return;
        }
        case ControlKind::ListBox: {
            auto* list = static_cast<ListBoxWidget*>(widget);
            if (change.property == Property::Selection) list->refreshSelection();
            if (change.property == Property::HorizontalExtent) list->refreshHorizontalExtent();
            if (change.property == Property::LinesReset || change.property == Property::LineInserted ||
                change.property == Property::LineRemoved || change.property == Property::LineReplaced)
                list->refreshLines(change.property, change.index);
            return;
        }
        case ControlKind::Memo: return;
    }
}

void FormWindow::endSession(std::function<void()> afterwards) {
    if (closed_) {
        if (afterwards) afterwards();
        return;
    }
    if (sessionEnd_ != SessionEnd::None) return;  // under way; it ends the program once done
    sessionEnd_ = SessionEnd::Pending;
    afterSessionEnd_ = std::move(afterwards);
    host_.sessionEnded();
    if (form_.busy() || discardingInput_) {
        // No new work starts; the end comes when this busy period's handler is done.
        form_.beginSessionEnd();
        return;
    }
    finishSessionEnd();
}

void FormWindow::finishSessionEnd() {
    if (sessionEnd_ != SessionEnd::Pending || form_.busy()) return;
    sessionEnd_ = SessionEnd::Closing;
    form_.endSession();
    close();
    if (std::function<void()> afterwards = std::move(afterSessionEnd_)) afterwards();
}

namespace {

// Takes every input event it sees out of delivery.
class InputSwallower : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->isInputEvent(); }
};

}  // namespace

// Keys and clicks made while the form was busy were aimed at a window that
// has changed since. What the window system queued meanwhile is delivered
// now, with every input event swallowed on the way; paints and timers run.
void FormWindow::discardQueuedInput() {
    InputSwallower swallower;
    qApp->installEventFilter(&swallower);  // the filter installed last sees events first
    const bool outer = std::exchange(discardingInput_, true);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    discardingInput_ = outer;
    qApp->removeEventFilter(&swallower);
}

void FormWindow::closeIfIdle() {
    if (!closeWhenIdle_ || sessionEnd_ != SessionEnd::None || form_.busy() || QApplication::activeModalWidget()) return;
    closeWhenIdle_ = false;
    close();
}

// A modal window over this one has gone: a close that waited for it goes ahead.
bool FormWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowUnblocked && closeWhenIdle_)
        QMetaObject::invokeMethod(this, &FormWindow::closeIfIdle, Qt::QueuedConnection);
    return QWidget::event(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The session's end closes the window itself, once its save has run.
    if (sessionEnd_ == SessionEnd::Pending) {
        event->ignore();
        return;
    }
    // The close's own work (the save) must not run in the middle of the
    // login: it waits for the busy period's end.
    if (form_.busy() && sessionEnd_ == SessionEnd::None) {
        closeWhenIdle_ = true;
        event->ignore();
        return;
    }
    // At the session's end the form has had its say already.
    if (sessionEnd_ == SessionEnd::None && !form_.requestClose()) {
        event->ignore();
        return;
    }
    event->accept();
    for (auto& [timer, qtimer] : timers_) qtimer->stop();
    closed_ = true;
    if (onClosed) onClosed();
}

void FormWindow::setDropAcceptance(bool accept) { setAcceptDrops(accept); }

bool FormWindow::takesDrop(const QDropEvent& event) const {
    return acceptDrops() && (event.possibleActions() & Qt::CopyAction) && firstDroppedPath(*event.mimeData());
}

// A drag is answered alike as it enters and while it moves, and always with
// Copy: a source told Move may delete what it dragged here.
void FormWindow::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void FormWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!takesDrop(*event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FormWindow::dropEvent(QDropEvent* event) {
    if (!takesDrop(*event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    form_.dropFiles(std::vector<std::u16string>{*firstDroppedPath(*event->mimeData())});
}

}  // namespace ui::qt
