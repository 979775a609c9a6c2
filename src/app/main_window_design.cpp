// The main window as designed: controls, their design values and the menu tree.
#include "app/main_window.h"

namespace app {
namespace {

constexpr ui::Colour kFormColour = ui::colourFromValue(0xD9D900);

ui::Font sansSerif(int heightPixels) { return ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, heightPixels, true, {}}; }

// A hint: the text, then the key name in straight double quotes.
std::u16string composeHint(const std::u16string& text, const std::u16string& keyName) {
    if (keyName.empty()) return text;
    return text + u"\"" + keyName + u"\"";
}

void designButton(ui::Panel& panel, ui::Rect bounds, std::u16string caption, std::u16string hint, int tabOrder) {
    panel.bounds = bounds;
    panel.caption = std::move(caption);
    panel.hint = std::move(hint);
    panel.tabOrder = tabOrder;
    panel.setBevels(ui::Bevel::Space, ui::Bevel::Raised);
    panel.bevelWidth = 2;
    panel.colour = ui::kAqua;
    panel.handCursor = true;
}

// The menu bar and its items, in order: a top-level menu has no parent.
struct MenuItemDesign {
    const char* name;
    const char* parent;
    const char16_t* caption;
};

constexpr MenuItemDesign kMenuDesign[] = {
    {"mmf", nullptr, u"Файл"},
    {"mmop", "mmf", u"Открыть папку"},
    {"mmof", "mmf", u"Открыть файл"},
    {"mmc", "mmf", u"Скрыть - X"},
    {"mmp", "mmf", u"Показать - Z"},
    {"mmv", "mmf", u"Выход"},
    {"mmc2", nullptr, u"Список"},
    {"mms", "mmc2", u"Сохранить "},
    {"mmu", "mmc2", u"Удалить - Delete"},
    {"mmuv", "mmc2", u"Удалить всё"},
    {"mmo", "mmc2", u"Отменить изменения"},
    {"mmi", "mmc2", u"Изменить пароль"},
    {"mmc3", nullptr, u"Справка"},
    {"N1", "mmc3", u"Справка"},
    {"N2", "mmc3", u"Сайт программы"},
    {"mmo2", nullptr, u"Открыть"},
    {"mmb1", "mmo2", u"Открыть файл - B, Enter"},
    {"mmn1", "mmo2", u"Открыть папку с файлом - N"},
    {"N4", "mmo2", u"-"},
    {"mmm1", "mmo2", u"Открыть папку - M, Enter"},
};

}  // namespace

ui::MenuItem& TForm1::menuItem(const char* name) {
    if (menu().empty()) {
        for (const MenuItemDesign& item : kMenuDesign) {
            if (item.parent)
                findMenuItem(item.parent)->add(item.name, item.caption);
            else
                addMenu(item.name, item.caption);
        }
    }
    return *findMenuItem(name);
}

void TForm1::buildDesign() {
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
    Panel1.bounds = {-104, 340, 664, 33};
    Panel1.anchors = ui::kAnchorRight | ui::kAnchorBottom;
    Panel1.colour = kFormColour;
    Panel1.font = font;
    Panel1.setBevels(ui::Bevel::None, ui::Bevel::Raised);
    Panel1.tabOrder = 0;

    for (ui::Panel* button : {&Panel4, &Panel5, &Panel6, &Panel7, &Panel8, &Panel9}) button->font = font;
    designButton(Panel6, {112, 4, 80, 25}, u"ПОКАЗАТЬ", composeHint(u"Отменить скрытие ", u"Z"), 2);
    designButton(Panel7, {200, 4, 80, 25}, u"СКРЫТЬ", composeHint(u"Скрыть папку, файл ", u"X"), 3);
    designButton(Panel9, {298, 4, 80, 25}, u"ОТКРЫТЬ", composeHint(u"Открыть папку, файл ", u"Enter"), 5);
    designButton(Panel5, {395, 4, 80, 25}, u"УДАЛИТЬ", composeHint(u"Удалить строку списка ", u"Delete"), 1);
    designButton(Panel8, {486, 4, 80, 25}, u"ОТМЕНИТЬ", composeHint(u"Отменить изменение в списке", u""), 4);
    designButton(Panel4, {576, 4, 80, 25}, u"СОХРАНИТЬ", composeHint(u"Сохранить список", u"F5"), 0);

    Panel2.bounds = {4, 340, 556, 33};
    Panel2.anchors = ui::kAnchorLeft | ui::kAnchorRight | ui::kAnchorBottom;
    Panel2.colour = kFormColour;
    Panel2.font = sansSerif(13);
    Panel2.setBevels(ui::Bevel::None, ui::Bevel::Raised);
    Panel2.tabOrder = 1;

    Edit1.bounds = {4, 4, 449, 24};
    Edit1.anchors = ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom;
    Edit1.font = ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, 13, false, ui::kNavy};
    Edit1.colour = ui::kWhite;
    Edit1.setReadOnly(true);
    Edit1.tabOrder = 0;
    Edit1.accessibleName = u"Пароль";

    Panel3.font = Panel2.font;
    designButton(Panel3, {460, 4, 90, 25}, u"Открыть", composeHint(u"Нажмите клавишу ", u"Enter"), 1);
    Panel3.anchors = ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom;

    ListBox1.bounds = {4, 4, 556, 330};
    ListBox1.anchors = ui::kAnchorLeft | ui::kAnchorTop | ui::kAnchorRight | ui::kAnchorBottom;
    ListBox1.font = ui::Font{u"MS Sans Serif", ui::FontFamily::SansSerif, 13, false, ui::kBlack};
    ListBox1.colour = ui::kWhite;
    ListBox1.tabOrder = 2;
    ListBox1.accessibleName = u"Список";

    mmf.setEnabled(false);
    mmc2.setEnabled(false);
    mmo2.setEnabled(false);
}

TForm1::TForm1(Services services)
    : ui::Form("Form1"),
      Panel1(addControl<ui::Panel>("Panel1", nullptr)),
      Panel4(addControl<ui::Panel>("Panel4", &Panel1)),
      Panel5(addControl<ui::Panel>("Panel5", &Panel1)),
      Panel6(addControl<ui::Panel>("Panel6", &Panel1)),
      Panel7(addControl<ui::Panel>("Panel7", &Panel1)),
      Panel8(addControl<ui::Panel>("Panel8", &Panel1)),
      Panel9(addControl<ui::Panel>("Panel9", &Panel1)),
      Panel2(addControl<ui::Panel>("Panel2", nullptr)),
      Edit1(addControl<ui::Edit>("Edit1", &Panel2)),
      Panel3(addControl<ui::Panel>("Panel3", &Panel2)),
      ListBox1(addControl<ui::ListBox>("ListBox1", nullptr)),
      Timer1(addTimer("Timer1", 3000)),
      services_(services) {
    buildDesign();
    routeEvents();
    FormCreate();
}

}  // namespace app
