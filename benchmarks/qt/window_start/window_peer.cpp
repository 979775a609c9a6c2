// The smallest Qt window of the main window's kind, the floor the program's
// start is measured against: a top-level window with a password field and a
// list view, nothing else, as large as the program's main window (its client
// area and menu bar), so that both paint and hold as many pixels.
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(new QListView(&window));
    layout->addWidget(password);
    window.resize(564, 391);
    window.show();
    return QApplication::exec();
}
