#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/services.h"
#include "list/entry_line.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace app {

enum class ReconcileVariant { Login, Undo };

// The main window: its controls as designed, the state of the run, and every
// command handler. The handlers live in app/commands/, one file a feature;
// this unit holds start-up, shut-down and the routing. The controls' names in
// the window model (the strings given to addControl and the menu's design
// table) are the designer's, which scenarios and screen readers use.
class MainWindow : public ui::Form {
public:
    // Builds the window from its design and starts the run.
    explicit MainWindow(Services services);

    AppState& state() { return state_; }
    const AppState& state() const { return state_; }
    Services& services() { return services_; }

    // Controls, in creation order.
    ui::Panel& buttonBar;     // holds the six command buttons; covered while locked
    ui::Panel& saveButton;    // СОХРАНИТЬ
    ui::Panel& deleteButton;  // УДАЛИТЬ
    ui::Panel& showButton;    // ПОКАЗАТЬ
    ui::Panel& hideButton;    // СКРЫТЬ
    ui::Panel& undoButton;    // ОТМЕНИТЬ
    ui::Panel& openButton;    // ОТКРЫТЬ
    ui::Panel& passwordBar;   // shows while the window is locked
    ui::Edit& passwordField;
    ui::Panel& loginButton;   // Открыть
    ui::ListBox& entryList;   // one entry line per managed folder or file
    ui::Timer& promptTimer;   // ends the password prompt after 3 s

    // Menu items, in menu order, built from the menu's design table.
    ui::MenuItem& fileMenu = menuItem("mmf");                  // Файл
    ui::MenuItem& addFolderItem = menuItem("mmop");            // Открыть папку
    ui::MenuItem& addFilesItem = menuItem("mmof");             // Открыть файл
    ui::MenuItem& hideItem = menuItem("mmc");                  // Скрыть - X
    ui::MenuItem& showItem = menuItem("mmp");                  // Показать - Z
    ui::MenuItem& exitItem = menuItem("mmv");                  // Выход
    ui::MenuItem& listMenu = menuItem("mmc2");                 // Список
    ui::MenuItem& saveItem = menuItem("mms");                  // Сохранить
    ui::MenuItem& deleteItem = menuItem("mmu");                // Удалить - Delete
    ui::MenuItem& deleteAllItem = menuItem("mmuv");            // Удалить всё
    ui::MenuItem& undoItem = menuItem("mmo");                  // Отменить изменения
    ui::MenuItem& changePasswordItem = menuItem("mmi");        // Изменить пароль
    ui::MenuItem& helpMenu = menuItem("mmc3");                 // Справка
    ui::MenuItem& helpItem = menuItem("N1");                   // Справка
    ui::MenuItem& siteItem = menuItem("N2");                   // Сайт программы
    ui::MenuItem& openMenu = menuItem("mmo2");                 // Открыть
    ui::MenuItem& openFileItem = menuItem("mmb1");             // Открыть файл - B, Enter
    ui::MenuItem& openFileFolderItem = menuItem("mmn1");       // Открыть папку с файлом - N
    ui::MenuItem& openMenuSeparator = menuItem("N4");
    ui::MenuItem& openFolderItem = menuItem("mmm1");           // Открыть папку - M, Enter

    bool locked() const { return passwordBar.visible(); }

    // Start-up and shut-down.
    void startRun();
    // The window is about to show: the prompt in the password field.
    void showPrompt();
    // The prompt's time is up: the field takes the password, masked.
    void endPrompt();
    // The close request: a modified list is saved; a failed save throws and
    // keeps the window open.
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
    // The list file's bytes, or none when there is no list file. Throws
    // SystemError when there is one that cannot be read whole: any read
    // error, no regular file, or more than the size bound.
    std::optional<std::string> readListFile();
    // Reads the list file (throwing as readListFile) and fills the list.
    void loadListFile();
    void loadList(std::string_view bytes);

    // The recovery record of hides not yet saved.
    // Writes the hide down durably; false when it could not be written.
    bool recordHide(const std::u16string& path, list::EntryKindValue kind);
    // The recorded lines; throws SystemError as readListFile does.
    std::vector<std::u16string> readRecoveryRecord();
    // The status of each recorded line's target, read from the disk; none
    // for a line that names no target.
    std::vector<sys::ItemStatus> readRecordedTargets(const std::vector<std::u16string>& recorded);
    // At login: a recorded target that still reads hidden (by its status,
    // read by readRecordedTargets) and is on no line gets its line back.
    void replayRecordedHides(const std::vector<std::u16string>& recorded, const std::vector<sys::ItemStatus>& statuses);
    // At undo: a recorded target on no restored line that still reads hidden
    // is shown, as the hide it came from is undone.
    void undoRecordedHides();
    // After a save: the saved list holds what the record was for.
    void forgetSavedHides();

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

private:
    // The menu item of that name; the whole menu is built on the first call.
    ui::MenuItem& menuItem(const char* name);
    void buildDesign();
    void routeEvents();
    bool isOwnProgram(const std::u16string& path) const;
    // Runs the work off the window's thread, in a busy period of the form:
    // the work reads and writes the disk only, never the window.
    void runDiskWork(const std::function<void()>& work);
    void lock();
    void unlock();
    // Takes the data folder's lock unless this program holds it already;
    // false when another program holds it.
    bool takeDataFolderLock();
    // Writes the record's lines, or deletes the file when there are none;
    // throws SystemError when the write fails.
    void writeRecoveryRecord();

    // The recovery record as this run keeps it.
    struct RecoveryRecord {
        std::vector<std::u16string> pending;    // hides since the last save
        std::vector<std::u16string> undecided;  // targets the system could not tell when last looked at
        bool fileInStep = false;                // the file holds just these (no file when there are none)
    };

    Services services_;
    AppState state_;
    RecoveryRecord recovery_;
    // Held from the first login to the end of the run.
    std::unique_ptr<sys::FileLock> dataFolderLock_;
};

}  // namespace app
