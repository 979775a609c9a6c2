#pragma once
#include <QMessageBox>
#include <QString>

class QWidget;

namespace ui::qt {

// The room a window manager's title bar takes to show a title whole: the
// title in bold, and for the window's icon and its three buttons a square
// each, as tall as two lines of text. Qt sizes a message box by its text
// alone, and a box with a short text had its title cut to "De...".
int titleBarWidth(const QString& title, const QFont& font);

// A message box of the program's over `owner`: its text shown as plain text
// (never as markup), an OK button, and at least as wide as its title needs
// (up to the screen's width).
void showMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text);
// A question box of the program's, as wide: the buttons Yes and No, No the
// default and the answer of Escape and the close box. True for Yes.
bool askQuestion(QWidget* owner, const QString& title, const QString& text);

}  // namespace ui::qt
