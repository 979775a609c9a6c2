#include "ui/qt/shortcut_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

#include "ui/form.h"
#include "ui/qt/key_codes.h"

namespace ui::qt {

ShortcutFilter::ShortcutFilter(QWidget& window, Form& form) : QObject(&window), window_(window), form_(form) {
    qApp->installEventFilter(this);
}

ShortcutFilter::~ShortcutFilter() { qApp->removeEventFilter(this); }

// A key the focused control leaves alone travels on to its parents; the form
// sees it once, where it first arrives.
bool ShortcutFilter::isFirstReceiver(const QWidget& receiver) const {
    const QWidget* focus = window_.focusWidget();
    return &receiver == (focus ? focus : &window_);
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* receiver = static_cast<QWidget*>(watched);
    if (receiver->window() != &window_ || !isFirstReceiver(*receiver)) return false;
    // Keys that steer the menu bar belong to the menu, as in a menu loop.
    if (qobject_cast<const QMenuBar*>(receiver)) return false;
    const int virtualKey = virtualKeyFor(*static_cast<QKeyEvent*>(event));
    if (virtualKey == 0) return false;
    return form_.keyDown(virtualKey);
}

}  // namespace ui::qt
