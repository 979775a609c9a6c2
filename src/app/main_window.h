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
// command handler. The handlers live beside the feature they serve (access/,
// list/, storage/, targets/, help/); this unit holds start-up, shut-down and
// the routing.
class TForm1 : public ui::Form {
public:
    // Builds the window from its design and runs FormCreate.
    explicit TForm1(Services services);

    AppState& state() { return state_; }
    const AppState& state() const { return state_; }
    Services& services() { return services_; }

    // Controls, in creation order.
    ui::Panel& Panel1;  // the button bar
    ui::Panel& Panel4;  // СОХРАНИТЬ
    ui::Panel& Panel5;  // УДАЛИТЬ
    ui::Panel& Panel6;  // ПОКАЗАТЬ
    ui::Panel& Panel7;  // СКРЫТЬ
    ui::Panel& Panel8;  // ОТМЕНИТЬ
    ui::Panel& Panel9;  // ОТКРЫТЬ
    ui::Panel& Panel2;  // the password bar
    ui::Edit& Edit1;    // the password field
    ui::Panel& Panel3;  // Открыть: the login button
    ui::ListBox& ListBox1;
    ui::Timer& Timer1;

    // Menu items, in menu order, built from the menu's design table.
    ui::MenuItem& mmf = menuItem("mmf");    // Файл
    ui::MenuItem& mmop = menuItem("mmop");  // Открыть папку
    ui::MenuItem& mmof = menuItem("mmof");  // Открыть файл
    ui::MenuItem& mmc = menuItem("mmc");    // Скрыть - X
    ui::MenuItem& mmp = menuItem("mmp");    // Показать - Z
    ui::MenuItem& mmv = menuItem("mmv");    // Выход
    ui::MenuItem& mmc2 = menuItem("mmc2");  // Список
    ui::MenuItem& mms = menuItem("mms");    // Сохранить
    ui::MenuItem& mmu = menuItem("mmu");    // Удалить - Delete
    ui::MenuItem& mmuv = menuItem("mmuv");  // Удалить всё
    ui::MenuItem& mmo = menuItem("mmo");    // Отменить изменения
    ui::MenuItem& mmi = menuItem("mmi");    // Изменить пароль
    ui::MenuItem& mmc3 = menuItem("mmc3");  // Справка
    ui::MenuItem& N1 = menuItem("N1");      // Справка
    ui::MenuItem& N2 = menuItem("N2");      // Сайт программы
    ui::MenuItem& mmo2 = menuItem("mmo2");  // Открыть
    ui::MenuItem& mmb1 = menuItem("mmb1");  // Открыть файл - B, Enter
    ui::MenuItem& mmn1 = menuItem("mmn1");  // Открыть папку с файлом - N
    ui::MenuItem& N4 = menuItem("N4");      // the separator
    ui::MenuItem& mmm1 = menuItem("mmm1");  // Открыть папку - M, Enter

    bool locked() const { return Panel2.visible(); }

    // Start-up and shut-down.
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void FormClose();
    void mmvClick();
    void mmc3Click();
    // Every key-down of the window, before its control sees it; setting
    // Handled consumes the key.
    void FormShortCut(int virtualKey, bool& Handled);

    // Button feedback, shared by Panel3 to Panel9.
    void ButtonPanelMouseDown(ui::Panel& panel);
    void ButtonPanelMouseUp(ui::Panel& panel);

    // Login and password.
    void Panel3Click();
    void mmiClick();

    // List editing.
    void mmopClick();
    void mmofClick();
    // A drop on the window; while locked it is released unread.
    void WMDropFiles(const ui::DroppedItems& drop);
    void mmuClick();
    void mmuvClick();

    // List bookkeeping.
    void WidenForLine(const std::u16string& line);
    void RecalcMaxWidth();
    void SetHorizontalExtentForWidth(int width);
    // The selected line's index, or -1 after the guard's message.
    int RequireSelectedLine();

    // List file.
    void mmsClick();
    void SaveListFile();
    // The list file's bytes, or none when there is no list file. Throws
    // SystemError when there is one that cannot be read whole: any read
    // error, no regular file, or more than the size bound.
    std::optional<std::string> ReadListFile();
    // Reads the list file (throwing as ReadListFile) and fills the list.
    void LoadListFile();
    void LoadListFileBytes(std::string_view bytes);

    // The recovery record of hides not yet saved.
    // Writes the hide down durably; false when it could not be written.
    bool RecordHide(const std::u16string& path, list::EntryKindValue kind);
    // The recorded lines; throws SystemError as ReadListFile does.
    std::vector<std::u16string> ReadRecoveryRecord();
    // The status of each recorded line's target, read from the disk; none
    // for a line that names no target.
    std::vector<sys::ItemStatus> ReadRecordedTargets(const std::vector<std::u16string>& recorded);
    // At login: a recorded target that still reads hidden (by its status,
    // read by ReadRecordedTargets) and is on no line gets its line back.
    void ReplayRecordedHides(const std::vector<std::u16string>& recorded, const std::vector<sys::ItemStatus>& statuses);
    // At undo: a recorded target on no restored line that still reads hidden
    // is shown, as the hide it came from is undone.
    void UndoRecordedHides();
    // After a save: the saved list holds what the record was for.
    void ForgetSavedHides();

    // Targets.
    void mmcClick();
    void mmpClick();
    void ReconcileEntries(ReconcileVariant variant);
    void mmoClick();
    void OpenSelectedEntry();
    void mmb1Click();
    void mmn1Click();
    void mmm1Click();

    // Help.
    void N1Click();
    void N2Click();

private:
    // The menu item of that name; the whole menu is built on the first call.
    ui::MenuItem& menuItem(const char* name);
    void buildDesign();
    void routeEvents();
    // Runs the work off the window's thread, in a busy period of the form:
    // the work reads and writes the disk only, never the window.
    void RunOffWindowThread(const std::function<void()>& work);
    void lock();
    void unlock();
    // Takes the data folder's lock unless this program holds it already;
    // false when another program holds it.
    bool TakeDataFolderLock();
    // Writes the record's lines, or deletes the file when there are none;
    // throws SystemError when the write fails.
    void WriteRecoveryRecord();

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
