#pragma once
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/services.h"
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
    ui::Edit& Edit1;
    ui::Panel& Panel3;  // the login button
    ui::ListBox& ListBox1;
    ui::Timer& Timer1;

    // Menu items.
    ui::MenuItem& mmf;
    ui::MenuItem& mmop;
    ui::MenuItem& mmof;
    ui::MenuItem& mmc;
    ui::MenuItem& mmp;
    ui::MenuItem& mmv;
    ui::MenuItem& mmc2;
    ui::MenuItem& mms;
    ui::MenuItem& mmu;
    ui::MenuItem& mmuv;
    ui::MenuItem& mmo;
    ui::MenuItem& mmi;
    ui::MenuItem& mmc3;
    ui::MenuItem& N1;
    ui::MenuItem& N2;
    ui::MenuItem& mmo2;
    ui::MenuItem& mmb1;
    ui::MenuItem& mmn1;
    ui::MenuItem& N4;
    ui::MenuItem& mmm1;

    bool locked() const { return Panel2.visible(); }

    // Start-up and shut-down.
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void FormClose();
    void mmvClick();
    void mmc3Click();
    bool FormShortCut(int virtualKey);

    // Button feedback, shared by Panel3 to Panel9.
    void ButtonPanelMouseDown(ui::Panel& panel);
    void ButtonPanelMouseUp(ui::Panel& panel);

    // Login and password.
    void Panel3Click();
    void mmiClick();

    // List editing.
    void mmopClick();
    void mmofClick();
    void WMDropFiles(const std::vector<std::u16string>& droppedItems);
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
    void LoadListFile();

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
    void buildDesign();
    void routeEvents();
    void lock();
    void unlock();

    Services services_;
    AppState state_;
};

}  // namespace app
