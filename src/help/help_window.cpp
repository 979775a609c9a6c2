#include "help/help_window.h"

#include "help/help_text.h"
#include "ui/keys.h"

namespace help {
namespace {

constexpr ui::Colour kWindowColour = ui::colourFromValue(13368833);  // 0xCBFE01
constexpr ui::Colour kButtonColour = ui::colourFromValue(16777088);  // 0xFFFF80

// The close button's resting look; pressing it swaps the two bevels.
constexpr ui::Bevel kRestingInner = ui::Bevel::Raised;
constexpr ui::Bevel kRestingOuter = ui::Bevel::Lowered;

}  // namespace

TForm2::TForm2(ui::Desktop& desktop, const std::u16string& siteUrl)
    : ui::Form("Form2"),
      Memo1(addControl<ui::Memo>("Memo1", nullptr)),
      Panel1(addControl<ui::Panel>("Panel1", nullptr)),
      desktop_(desktop) {
    buildDesign(siteUrl);
    onClose = [this] { FormClose(); };
    onShortCut = [this](int key, bool& handled) { FormShortCut(key, handled); };
    Panel1.onClick = [this] { Panel1Click(); };
    Panel1.onMouseDown = [this](ui::MouseButton) { Panel1MouseDown(); };
    Panel1.onMouseUp = [this](ui::MouseButton) { Panel1MouseUp(); };
}

void TForm2::buildDesign(const std::u16string& siteUrl) {
    caption = u"Deduvuvu - Справка";
    clientWidth = 496;
    clientHeight = 283;
    resizable = false;
    minimizeBox = false;
    maximizeBox = false;
    colour = kWindowColour;
    font = ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, 11, true, {}};
    icon = ui::IconId::HelpWindow;

    Memo1.bounds = {4, 8, 486, 233};
    Memo1.colour = kWindowColour;
    Memo1.font = ui::Font{u"Times New Roman", ui::FontFamily::Serif, 16, false, ui::kBlack};
    Memo1.readOnly = true;
    Memo1.wordWrap = true;
    Memo1.verticalScrollBar = true;
    Memo1.horizontalScrollBar = true;
    Memo1.lines = HelpText(siteUrl);
    Memo1.tabOrder = 0;  // the first of the tab order: it has the focus when the window opens

    Panel1.bounds = {360, 248, 90, 25};
    Panel1.caption = u"Закрыть";
    Panel1.setBevels(kRestingInner, kRestingOuter);
    Panel1.bevelWidth = 2;
    Panel1.colour = kButtonColour;
    Panel1.font = ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, 13, true, {}};
    Panel1.handCursor = true;
    Panel1.tabOrder = 1;
}

// Whoever opened the window owns it and frees it once the modal display ends,
// however it was closed: nothing is left to do here.
void TForm2::FormClose() {}

void TForm2::FormShortCut(int virtualKey, bool& Handled) {
    if (virtualKey != ui::vk::kEscape) return;
    Handled = true;
    desktop_.close(*this);
}

void TForm2::Panel1Click() { desktop_.close(*this); }

void TForm2::Panel1MouseDown() { Panel1.setBevels(kRestingOuter, kRestingInner); }

void TForm2::Panel1MouseUp() { Panel1.setBevels(kRestingInner, kRestingOuter); }

}  // namespace help
