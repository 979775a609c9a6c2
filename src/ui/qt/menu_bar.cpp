/*
 * Builds Qt menus from a tree of menu items and records each item's action in one shared map. An
 * item with children becomes a menu, filled as submenuAction and addItems call each other down the
 * tree; a leaf becomes a plain action. The connections hold references to the items, so these must
 * outlive the actions and menus.
 */
#include "ui/qt/menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "ui/qt/qt_text.h"

namespace ui::qt {

namespace {

using Actions = std::map<const MenuItem*, QAction*>;

QAction* named(QAction* action, const MenuItem& item) {
    action->setObjectName(QString::fromStdString(item.name()));
    action->setEnabled(item.enabled());
    return action;
}

QAction* commandAction(QAction* action, MenuItem& item) {
    // The action is also the connection's context, so destroying it ends the connection.
    QObject::connect(action, &QAction::triggered, action, [&item] { item.click(); });
    return named(action, item);
}

void addItems(QMenu& menu, const std::vector<MenuItem*>& items, Actions& actions);

// A menu that opens from `item`; it runs the item's click just before it shows.
QAction* submenuAction(QMenu* menu, MenuItem& item, Actions& actions) {
    menu->setObjectName(QString::fromStdString(item.name()));
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&item] { item.click(); });
    addItems(*menu, item.children(), actions);
    // A menu is enabled through its own action, so a disabled item's submenu cannot be opened.
    return named(menu->menuAction(), item);
}

void addItems(QMenu& menu, const std::vector<MenuItem*>& items, Actions& actions) {
    for (MenuItem* item : items) {
        if (item->isSeparator())
            actions[item] = named(menu.addSeparator(), *item);
        else if (!item->children().empty())
            actions[item] = submenuAction(menu.addMenu(toQString(item->caption())), *item, actions);
        else
            actions[item] = commandAction(menu.addAction(toQString(item->caption())), *item);
    }
}

}  // namespace

Actions buildMenuBar(QMenuBar& bar, const std::vector<MenuItem*>& items) {
    bar.setObjectName(QStringLiteral("MainMenu"));
    // Keeps the bar inside the window where the platform would move it to a global menu.
    bar.setNativeMenuBar(false);
    // Menus speak in the desktop's own menu face, not in the window's font.
    bar.setFont(QApplication::font(&bar));
    Actions actions;
    for (MenuItem* item : items) {
        if (item->children().empty())
            actions[item] = commandAction(bar.addAction(toQString(item->caption())), *item);
        else
            actions[item] = submenuAction(bar.addMenu(toQString(item->caption())), *item, actions);
    }
    return actions;
}

}  // namespace ui::qt
