#pragma once
// The main window's command table: one line for each button that runs a
// command, each menu of the menu bar and each of their items, in menu order.
// The menu items and their members of MainWindow are made from it, and so
// are the menu's design, the routing of every click and key to its handler
// and the menus' enabling as the window locks and unlocks (command_table.*).
// A misspelt member, menu or handler does not compile; a line missing from
// docs/scenario-language.md or from the locked-window scenarios fails
// tests/app/command_table_test.cpp.
//
//   BUTTON(member, key, works, handler)
//       a button panel of the design: main_window_design.cpp gives its name,
//       place, caption and hint
//   MENU(member, name, caption, works)
//       a menu of the menu bar
//   ITEM(member, name, menu, caption, key, handler)
//       an item of `menu`; it works while its menu does
//   SEPARATOR(member, name, menu)
//       a separator line in `menu`
//
// member:  the member of MainWindow, named for what it does (hideItem)
// name:    its name in the window model, which scenarios and screen readers
//          use; how a new one is chosen: docs/architecture.md
// caption: the text the user sees, exactly
// key:     a virtual-key code (ui/keys.h: 'X', ui::vk::kF5), or kNoKey; the
//          key runs the handler while the line works, whatever is focused
// works:   Unlocked (a menu disabled and a key ignored while the window is
//          locked), Locked (the other way round) or Always
// handler: the member function of MainWindow it runs (app/commands/)
#include "app/command_table.h"
#include "ui/keys.h"

// clang-format off
#define DEDUVUVU_MAIN_WINDOW_COMMANDS(BUTTON, MENU, ITEM, SEPARATOR)                                                    \
    BUTTON(saveButton,   ui::vk::kF5,     Unlocked, saveList)                                                           \
    BUTTON(deleteButton, ui::vk::kDelete, Unlocked, deleteSelected)                                                     \
    BUTTON(showButton,   'Z',             Unlocked, showSelected)                                                       \
    BUTTON(hideButton,   'X',             Unlocked, hideSelected)                                                       \
    BUTTON(undoButton,   kNoKey,          Unlocked, undoChanges)                                                        \
    BUTTON(openButton,   ui::vk::kReturn, Unlocked, openSelected)                                                       \
    BUTTON(loginButton,  ui::vk::kReturn, Locked,   logIn)                                                              \
                                                                                                                        \
    MENU(     fileMenu,           "mmf",            u"Файл",                       Unlocked)                            \
    ITEM(     addFolderItem,      "mmop", fileMenu, u"Открыть папку",              kNoKey,          addFolder)          \
    ITEM(     addFilesItem,       "mmof", fileMenu, u"Открыть файл",               kNoKey,          addFiles)           \
    ITEM(     hideItem,           "mmc",  fileMenu, u"Скрыть - X",                 'X',             hideSelected)       \
    ITEM(     showItem,           "mmp",  fileMenu, u"Показать - Z",               'Z',             showSelected)       \
    ITEM(     exitItem,           "mmv",  fileMenu, u"Выход",                      kNoKey,          exitProgram)        \
                                                                                                                        \
    MENU(     listMenu,           "mmc2",           u"Список",                     Unlocked)                            \
    ITEM(     saveItem,           "mms",  listMenu, u"Сохранить ",                 ui::vk::kF5,     saveList)           \
    ITEM(     deleteItem,         "mmu",  listMenu, u"Удалить - Delete",           ui::vk::kDelete, deleteSelected)     \
    ITEM(     deleteAllItem,      "mmuv", listMenu, u"Удалить всё",                kNoKey,          deleteAll)          \
    ITEM(     undoItem,           "mmo",  listMenu, u"Отменить изменения",         kNoKey,          undoChanges)        \
    ITEM(     changePasswordItem, "mmi",  listMenu, u"Изменить пароль",            kNoKey,          changePassword)     \
                                                                                                                        \
    MENU(     helpMenu,           "mmc3",           u"Справка",                    Always)                              \
    ITEM(     helpItem,           "N1",   helpMenu, u"Справка",                    kNoKey,          showHelp)           \
    ITEM(     siteItem,           "N2",   helpMenu, u"Сайт программы",             kNoKey,          openSite)           \
                                                                                                                        \
    MENU(     openMenu,           "mmo2",           u"Открыть",                    Unlocked)                            \
    ITEM(     openFileItem,       "mmb1", openMenu, u"Открыть файл - B, Enter",    'B',             openSelectedFile)   \
    ITEM(     openFileFolderItem, "mmn1", openMenu, u"Открыть папку с файлом - N", 'N',             openFileFolder)     \
    SEPARATOR(openMenuSeparator,  "N4",   openMenu)                                                                     \
    ITEM(     openFolderItem,     "mmm1", openMenu, u"Открыть папку - M, Enter",   'M',             openSelectedFolder)
// clang-format on
