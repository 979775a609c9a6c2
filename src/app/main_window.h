#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/data_folder.h"
#include "app/main_window_commands.h"
#include "app/services.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace app {

enum class ReconcileVariant { Login, Undo };

// The main window: its controls as designed, the state of the run, and every
// command handler. The handlers live in app/commands/, one file a feature;
// this unit holds start-up and shut-down, command_routing.cpp the routing of
// the command table (main_window_commands.h). The controls' names in the
// window model (the strings given to addControl and the command table) are
// the designer's, which scenarios and screen readers use.
class MainWindow : public ui::Form {
public:
    // Builds the window from its design and starts the run.
    explicit MainWindow(Services services);

    AppState& state() { return state_; }
    const AppState& state() const { return state_; }
    Services& services() { return services_; }

    // Controls, in creation order; the command table gives each button its
    // handler and key.
    ui::Panel& buttonBar;     // holds the six command buttons; covered while locked
    ui::Panel& saveButton;    // СОХРАНИТЬ
    ui::Panel& deleteButton;  // УДАЛИТЬ
    ui::Panel& showButton;    // ПОКАЗАТЬ
    ui::Panel& hideButton;    // СКРЫТЬ
    ui::Panel& undoButton;    // ОТМЕНИТЬ
    ui::Panel& openButton;    // ОТКРЫТЬ
    ui::Panel& passwordBar;   // shows while the window is locked
    ui::Edit& passwordField;
    ui::Panel& loginButton;  // Открыть
    ui::ListBox& entryList;  // one entry line per managed folder or file
    ui::Timer& promptTimer;  // ends the password prompt after 3 s

    // Menus and their items, in menu order: one member for each line of the
    // command table, which gives their names, captions, keys and handlers.
#define DEDUVUVU_MENU_MEMBER(member, name, caption, works) ui::MenuItem& member = addMenu(name, caption);
#define DEDUVUVU_ITEM_MEMBER(member, name, menu, caption, key, handler) ui::MenuItem& member = menu.add(name, caption);
#define DEDUVUVU_SEPARATOR_MEMBER(member, name, menu) ui::MenuItem& member = menu.add(name, u"-");
#define DEDUVUVU_NO_MEMBER(...)
    DEDUVUVU_MAIN_WINDOW_COMMANDS(DEDUVUVU_NO_MEMBER, DEDUVUVU_MENU_MEMBER, DEDUVUVU_ITEM_MEMBER,
                                  DEDUVUVU_SEPARATOR_MEMBER)
#undef DEDUVUVU_MENU_MEMBER
#undef DEDUVUVU_ITEM_MEMBER
#undef DEDUVUVU_SEPARATOR_MEMBER
#undef DEDUVUVU_NO_MEMBER

    bool locked() const { return passwordBar.visible(); }

    // Start-up and shut-down.
    void startRun();
    // The window is about to show: the prompt in the password field.
    void showPrompt();
    // The prompt's time is up: the field takes the password, masked.
    void endPrompt();
    // The close request: a modified list is saved. When the save fails, the
    // error report shows and the user is asked whether to close without
    // saving; No keeps the window open. At the session's end the save is
    // made where it safely can be, and nothing is asked.
    void saveOnClose();
    void exitProgram();
    // Every key-down of the window, before its control sees it; setting
    // handled consumes the key.
    void runKeyCommand(int virtualKey, bool& handled);

    // A button's face follows the mouse button held on it.
    void pressButton(ui::Panel& button);
    void releaseButton(ui::Panel& button);

    // Login and password.
    void logIn();
    void changePassword();

    // List editing.
    // The folder browser's folder, or the given one (found there already).
    void addFolder();
    void addFolder(const std::u16string& path);
    // The file dialog's files, or the given ones (found there already).
    void addFiles();
    void addFiles(const std::vector<std::u16string>& paths);
    // A drop on the window; while locked it is released unread.
    void dropItems(const ui::DroppedItems& drop);
    void deleteSelected();
    void deleteAll();

    // List bookkeeping.
    void widenForLine(const std::u16string& line);
    void measureWidestLine();
    void setExtentForWidth(int width);
    // The selected line's index, or -1 after the guard's message.
    int requireSelectedLine();

    // List file.
    // Writes a modified list to the list file (or deletes the file for an
    // empty list); throws with the old file whole when the write fails.
    void saveList();
    // The same, unless nothing is unsaved: an empty list already saved as no
    // file needs no data folder, which may have left with its disk.
    void saveUnsavedList();
    // Reads the list file (throwing when it is there but cannot be read
    // whole) and fills the list.
    void loadListFile();
    // Fills the list from the list file's bytes, which stay as the undo snapshot.
    void loadList(std::string bytes);
    // Fills the list with what an accepted login read, lists the hides the
    // recovery record kept, and brings the targets to the lines' states.
    void loadList(DataFolder::Login& login);

    // Targets.
    void hideSelected();
    void showSelected();
    void reconcileEntries(ReconcileVariant variant);
    void undoChanges();
    void openSelected();
    void openSelectedFile();
    void openFileFolder();
    void openSelectedFolder();

    // Help.
    void showHelp();
    void openSite();

    // Runs a piece of disk work off the window's thread, in a busy period of
    // the form under the hourglass: the window keeps painting, and the input
    // that arrives meanwhile is thrown away when it ends. The work reaches the
    // disk only (the file system), never the window; what it throws is thrown
    // here. Once the session is ending no new work starts: the handler stops
    // quietly (ui::QuietStop).
    void runDiskWork(const std::function<void()>& work);

    DataFolder& dataFolder() { return dataFolder_; }

private:
    void buildDesign();
    void routeEvents();
    // Every button and menu item of the command table to its handler.
    void routeCommands();
    // The menus that work in this state enabled, the others disabled.
    void enableMenusFor(bool locked);
    bool isOwnProgram(const std::u16string& path) const;
    // As runDiskWork, for work that calls the data folder: until it is done and
    // this returns, the data folder is the work's, and the session's end
    // (whose grace may run out meanwhile) leaves it alone.
    void runDataFolderWork(const std::function<void()>& work);
    // A save's data folder work: as runDataFolderWork, except for the save
    // the session's end makes, which runs on the window's thread.
    void runSaveWork(const std::function<void()>& work);
    void lock();
    void unlock();

    Services services_;
    AppState state_;
    DataFolder dataFolder_;
    // Work off the window's thread holds the data folder, or the window has
    // not yet taken in what that work did (runDataFolderWork).
    bool dataFolderLent_ = false;
};

}  // namespace app
