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

HelpWindow::HelpWindow(ui::Desktop& desktop, const std::u16string& siteUrl)
    : ui::Form("Form2"),
      textArea(addControl<ui::Memo>("Memo1", nullptr)),
      closeButton(addControl<ui::Panel>("Panel1", nullptr)),
      desktop_(desktop) {
    buildDesign(siteUrl);
    // Whoever opened the window owns it and frees it once the modal display
    // ends, however it was closed: a close needs no handler.
    onShortCut = [this](int key, bool& handled) { closeOnEscape(key, handled); };
    closeButton.onClick = [this] { closeWindow(); };
    closeButton.onMouseDown = [this](ui::MouseButton) { pressCloseButton(); };
    closeButton.onMouseUp = [this](ui::MouseButton) { releaseCloseButton(); };
}

void HelpWindow::buildDesign(const std::u16string& siteUrl) {
    caption = u"Deduvuvu - Справка";
    clientWidth = 496;
    clientHeight = 283;
    resizable = false;
    minimizeBox = false;
    maximizeBox = false;
    colour = kWindowColour;
    font = ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, 11, true, {}};
    icon = ui::IconId::HelpWindow;

    textArea.bounds = {4, 8, 486, 233};
    textArea.colour = kWindowColour;
    textArea.font = ui::Font{u"Times New Roman", ui::FontFamily::Serif, 16, false, ui::kBlack};
    textArea.readOnly = true;
    textArea.wordWrap = true;
    textArea.verticalScrollBar = true;
    textArea.horizontalScrollBar = true;
    textArea.lines = helpText(siteUrl);
    textArea.tabOrder = 0;  // the first of the tab order: it has the focus when the window opens

    closeButton.bounds = {360, 248, 90, 25};
    closeButton.caption = u"Закрыть";
    closeButton.setBevels(kRestingInner, kRestingOuter);
    closeButton.bevelWidth = 2;
    closeButton.colour = kButtonColour;
    closeButton.font = ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, 13, true, {}};
    closeButton.handCursor = true;
    closeButton.usedAsButton = true;
    closeButton.tabOrder = 1;
}

void HelpWindow::closeOnEscape(int virtualKey, bool& handled) {
    if (virtualKey != ui::vk::kEscape) return;
    handled = true;
    desktop_.close(*this);
}

void HelpWindow::closeWindow() { desktop_.close(*this); }

void HelpWindow::pressCloseButton() { closeButton.setBevels(kRestingOuter, kRestingInner); }

void HelpWindow::releaseCloseButton() { closeButton.setBevels(kRestingInner, kRestingOuter); }

}  // namespace help
