/*
 * Gives form windows an accessible interface whose role is Dialog when they have a parent widget
 * and Window otherwise.
 */
#include "ui/qt/accessible_window.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/qt/form_window.h"

namespace ui::qt {
namespace {

QAccessibleInterface* accessibleFormWindowFor(const QString&, QObject* object) {
    auto* window = dynamic_cast<FormWindow*>(object);
    // Null leaves objects of other classes to Qt's remaining factories.
    if (!window) return nullptr;
    return new QAccessibleWidget(window, window->parentWidget() ? QAccessible::Dialog : QAccessible::Window);
}

}  // namespace

void announceFormWindows() {
    static const bool installed = (QAccessible::installFactory(accessibleFormWindowFor), true);
    (void)installed;
}

}  // namespace ui::qt
