// Start-up, shut-down and the routing of the main window's events.
#include "app/main_window.h"

#include "app/data_paths.h"

namespace app {

namespace {
const std::u16string kPasswordPrompt = u"              Введите пароль";  // 14 spaces
constexpr int kPasswordFontPoints = 18;
constexpr int kCanvasFontPoints = 10;
}  // namespace

void TForm1::routeEvents() {
    onShow = [this] { FormShow(); };
    onClose = [this] { FormClose(); };
    onShortCut = [this](int key, bool& handled) { FormShortCut(key, handled); };
    onDropFiles = [this](const ui::DroppedItems& drop) { WMDropFiles(drop); };
    setErrorReporter([this](const std::u16string& text) { services_.desktop.showError(text); });
    Timer1.onTimer = [this] { Timer1Timer(); };

    // Each button only runs its command.
    Panel3.onClick = [this] { Panel3Click(); };
    Panel4.onClick = [this] { mmsClick(); };
    Panel5.onClick = [this] { mmuClick(); };
    Panel6.onClick = [this] { mmpClick(); };
    Panel7.onClick = [this] { mmcClick(); };
    Panel8.onClick = [this] { mmoClick(); };
    Panel9.onClick = [this] { OpenSelectedEntry(); };
    for (ui::Panel* button : {&Panel3, &Panel4, &Panel5, &Panel6, &Panel7, &Panel8, &Panel9}) {
        button->onMouseDown = [this, button](ui::MouseButton) { ButtonPanelMouseDown(*button); };
        button->onMouseUp = [this, button](ui::MouseButton) { ButtonPanelMouseUp(*button); };
    }

    mmop.onClick = [this] { mmopClick(); };
    mmof.onClick = [this] { mmofClick(); };
    mmc.onClick = [this] { mmcClick(); };
    mmp.onClick = [this] { mmpClick(); };
    mmv.onClick = [this] { mmvClick(); };
    mms.onClick = [this] { mmsClick(); };
    mmu.onClick = [this] { mmuClick(); };
    mmuv.onClick = [this] { mmuvClick(); };
    mmo.onClick = [this] { mmoClick(); };
    mmi.onClick = [this] { mmiClick(); };
    mmc3.onClick = [this] { mmc3Click(); };
    N1.onClick = [this] { N1Click(); };
    N2.onClick = [this] { N2Click(); };
    mmb1.onClick = [this] { mmb1Click(); };
    mmn1.onClick = [this] { mmn1Click(); };
    mmm1.onClick = [this] { mmm1Click(); };
}

void TForm1::FormCreate() {
    state_.DropKind = DropKind::None;
    state_.MaxItemWidth = 0;
    state_.SavedWidth = 0;
    state_.PasswordChangePending = false;
    state_.ListModified = false;

    state_.WorkDir = services_.files.currentDirectory();
    if (!state_.WorkDir.empty() && state_.WorkDir.back() == sys::kPathSeparator) state_.WorkDir.pop_back();
    state_.OwnExePath = services_.files.executablePath();
    state_.PasswordFilePath = dataFilePath(state_.WorkDir, kPasswordFileName);
    state_.ListFilePath = dataFilePath(state_.WorkDir, kListFileName);
}

void TForm1::FormShow() {
    setFocus(&Edit1);
    ListBox1.setCanvasFontSizePoints(kCanvasFontPoints);
    Edit1.setText(kPasswordPrompt);
    services_.desktop.setDropAcceptance(*this, true);
}

void TForm1::Timer1Timer() {
    Timer1.setEnabled(false);
    Edit1.setText(u"");
    Edit1.setFontSizePoints(kPasswordFontPoints);
    Edit1.setPasswordChar(u'*');
    Edit1.setReadOnly(false);
}

void TForm1::FormClose() {
    SaveListFile();  // a failure leaves the window open, drops still accepted
    services_.desktop.setDropAcceptance(*this, false);
}

void TForm1::mmvClick() { services_.desktop.close(*this); }

void TForm1::mmc3Click() {}

void TForm1::ButtonPanelMouseDown(ui::Panel& panel) { panel.setBevels(ui::Bevel::Lowered, panel.bevelOuter()); }

void TForm1::ButtonPanelMouseUp(ui::Panel& panel) { panel.setBevels(ui::Bevel::Space, panel.bevelOuter()); }

void TForm1::RunOffWindowThread(const std::function<void()>& work) {
    const ui::BusyPeriod busy(*this);
    services_.desktop.runOffWindowThread(*this, work);
}

void TForm1::unlock() {
    Panel2.setVisible(false);
    // The password has done its work; the hidden field keeps no copy of it.
    Edit1.setText(u"");
    mmf.setEnabled(true);
    mmc2.setEnabled(true);
    mmo2.setEnabled(true);
}

void TForm1::lock() {
    Panel2.setVisible(true);
    Edit1.setText(u"");
    ListBox1.clear();
    mmf.setEnabled(false);
    mmc2.setEnabled(false);
    mmo2.setEnabled(false);
    setFocus(&Edit1);
}

}  // namespace app
