#pragma once
#include "ui/controls.h"
#include "ui/form.h"

// A small form in the main window's shape: a bar of buttons covered by a
// password bar holding an edit, a list box, a menu with a submenu, a timer.
class TestForm : public ui::Form {
public:
    TestForm()
        : ui::Form("TestForm"),
          bar(addControl<ui::Panel>("Bar", nullptr)),
          button(addControl<ui::Panel>("Button", &bar)),
          cover(addControl<ui::Panel>("Cover", nullptr)),
          edit(addControl<ui::Edit>("Edit", &cover)),
          login(addControl<ui::Panel>("Login", &cover)),
          list(addControl<ui::ListBox>("List", nullptr)),
          file(addMenu("File", u"Файл")),
          open(file.add("Open", u"Открыть")),
          help(addMenu("Help", u"Справка")),
          about(help.add("About", u"О программе")),
          timer(addTimer("Timer", 3000)) {
        clientWidth = 564;
        clientHeight = 372;
        bar.bounds = {-96, 340, 664, 33};
        button.bounds = {576, 4, 80, 25};  // lies at 480..560 in the window
        cover.bounds = {4, 340, 564, 33};
        edit.bounds = {4, 4, 457, 24};
        login.bounds = {468, 4, 90, 25};
        list.bounds = {4, 4, 564, 330};
    }

    ui::Panel& bar;
    ui::Panel& button;
    ui::Panel& cover;
    ui::Edit& edit;
    ui::Panel& login;
    ui::ListBox& list;
    ui::MenuItem& file;
    ui::MenuItem& open;
    ui::MenuItem& help;
    ui::MenuItem& about;
    ui::Timer& timer;
};
