// The main window as designed: controls and their design values (the menu
// tree is the command table's, main_window_commands.h).
#include "app/main_window.h"

namespace app {
namespace {

constexpr ui::Colour kFormColour = ui::colourFromValue(0xD9D900);

ui::Font sansSerif(int heightPixels) {
    return ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, heightPixels, true, {}};
}

// A hint: the text, then the key name in straight double quotes.
std::u16string composeHint(const std::u16string& text, const std::u16string& keyName) {
    // The space before the quote must come from the text: "Сохранить список" with F5 gives
    // Сохранить список"F5", while "Скрыть папку, файл " with X gives Скрыть папку, файл "X". The
    // undo button has no key and takes this early return.
    if (keyName.empty()) return text;
    return text + u"\"" + keyName + u"\"";
}

// The look shared by the six command buttons and the login button. Font and anchors are not set
// here, so the caller gives them. Space as the first bevel is the resting face that pressButton
// and releaseButton switch from and back to.
void designButton(ui::Panel& panel, ui::Rect bounds, std::u16string caption, std::u16string hint, int tabOrder) {
    panel.bounds = bounds;
    panel.caption = std::move(caption);
    panel.hint = std::move(hint);
    panel.tabOrder = tabOrder;
    panel.setBevels(ui::Bevel::Space, ui::Bevel::Raised);
    panel.bevelWidth = 2;
    panel.colour = ui::kAqua;
    panel.handCursor = true;
    panel.usedAsButton = true;
}

}  // namespace

void MainWindow::buildDesign() {
    caption = u"Deduvuvu ";
    clientWidth = 564;
    clientHeight = 372;
    minOuterWidth = 580;
    minOuterHeight = 430;
    colour = kFormColour;
    font = sansSerif(11);
    icon = ui::IconId::MainWindow;

    // The bars and the list keep 4 pixels clear of both sides of the client
    // area (as designed they ran 4 pixels past its right edge, cutting off the
    // list's border and scroll arrow, the bars' bevels and the login button's
    // edge). The button bar keeps its size and moves left with its buttons.
    buttonBar.bounds = {-104, 340, 664, 33};
    buttonBar.anchors = ui::kAnchorRight | ui::kAnchorBottom;
    buttonBar.colour = kFormColour;
    buttonBar.font = font;
    buttonBar.setBevels(ui::Bevel::None, ui::Bevel::Raised);
    buttonBar.tabOrder = 0;

    for (ui::Panel* button : {&saveButton, &deleteButton, &showButton, &hideButton, &undoButton, &openButton})
        button->font = font;
    designButton(showButton, {112, 4, 80, 25}, u"ПОКАЗАТЬ", composeHint(u"Отменить скрытие ", u"Z"), 2);
    designButton(hideButton, {200, 4, 80, 25}, u"СКРЫТЬ", composeHint(u"Скрыть папку, файл ", u"X"), 3);
    designButton(openButton, {298, 4, 80, 25}, u"ОТКРЫТЬ", composeHint(u"Открыть папку, файл ", u"Enter"), 5);
    designButton(deleteButton, {395, 4, 80, 25}, u"УДАЛИТЬ", composeHint(u"Удалить строку списка ", u"Delete"), 1);
    designButton(undoButton, {486, 4, 80, 25}, u"ОТМЕНИТЬ", composeHint(u"Отменить изменение в списке", u""), 4);
    designButton(saveButton, {576, 4, 80, 25}, u"СОХРАНИТЬ", composeHint(u"Сохранить список", u"F5"), 0);

    passwordBar.bounds = {4, 340, 556, 33};
    passwordBar.anchors = ui::kAnchorLeft | ui::kAnchorRight | ui::kAnchorBottom;
    passwordBar.colour = kFormColour;
    passwordBar.font = sansSerif(13);
    passwordBar.setBevels(ui::Bevel::None, ui::Bevel::Raised);
    passwordBar.tabOrder = 1;

    passwordField.bounds = {4, 4, 449, 24};
    passwordField.anchors = ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom;
    passwordField.font = ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, 13, false, ui::kNavy};
    passwordField.colour = ui::kWhite;
    passwordField.setReadOnly(true);
    passwordField.tabOrder = 0;
    passwordField.accessibleName = u"Пароль";

    loginButton.font = passwordBar.font;
    designButton(loginButton, {460, 4, 90, 25}, u"Открыть", composeHint(u"Нажмите клавишу ", u"Enter"), 1);
    loginButton.anchors = ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom;

    entryList.bounds = {4, 4, 556, 330};
    entryList.anchors = ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom;
    entryList.font = ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, 13, false, ui::kBlack};
    entryList.colour = ui::kWhite;
    entryList.tabOrder = 2;
    entryList.accessibleName = u"Список";

    enableMenusFor(/*locked=*/true);
}

// Members are initialised in the order the header declares them: each bar before the buttons that
// name it as parent, then the menu items, then services_ and dataFolder_. The current directory is
// read here once, so the data folder's paths stay fixed if it changes later. startRun comes last,
// as it uses both of those members.
MainWindow::MainWindow(Services services)
    : ui::Form("Form1"),
      buttonBar(addControl<ui::Panel>("Panel1", nullptr)),
      saveButton(addControl<ui::Panel>("Panel4", &buttonBar)),
      deleteButton(addControl<ui::Panel>("Panel5", &buttonBar)),
      showButton(addControl<ui::Panel>("Panel6", &buttonBar)),
      hideButton(addControl<ui::Panel>("Panel7", &buttonBar)),
      undoButton(addControl<ui::Panel>("Panel8", &buttonBar)),
      openButton(addControl<ui::Panel>("Panel9", &buttonBar)),
      passwordBar(addControl<ui::Panel>("Panel2", nullptr)),
      passwordField(addControl<ui::Edit>("Edit1", &passwordBar)),
      loginButton(addControl<ui::Panel>("Panel3", &passwordBar)),
      entryList(addControl<ui::ListBox>("ListBox1", nullptr)),
      promptTimer(addTimer("Timer1", 3000)),
      services_(services),
      dataFolder_(services.files, services.crypto, services.files.currentDirectory()) {
    buildDesign();
    routeEvents();
    startRun();
}

}  // namespace app
