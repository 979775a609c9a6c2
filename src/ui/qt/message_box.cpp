#include "ui/qt/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>

namespace ui::qt {
namespace {

constexpr int kTitleBarSquares = 4;  // the icon; minimise, maximise, close

// The screen the box will show on: its owner's, else the primary one.
const QScreen* screenFor(const QWidget* owner) {
    if (owner && owner->screen()) return owner->screen();
    return QGuiApplication::primaryScreen();
}

}  // namespace

int titleBarWidth(const QString& title, const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int square = 2 * metrics.lineSpacing();
    return metrics.horizontalAdvance(title) + kTitleBarSquares * square;
}

namespace {

// The box takes the widest of its rows as its width: a row of nothing that
// is as wide as the title bar needs keeps it from being narrower.
void keepTitleWhole(QMessageBox& box, QWidget* owner, const QString& title) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QMargins margins = grid->contentsMargins();
    int width = titleBarWidth(title, QApplication::font("QMdiSubWindowTitleBar")) - margins.left() - margins.right();
    if (const QScreen* screen = screenFor(owner)) width = std::min(width, screen->availableGeometry().width());
    grid->addItem(new QSpacerItem(std::max(width, 0), 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
}

}  // namespace

void showMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    keepTitleWhole(box, owner, title);
    box.exec();
}

bool askQuestion(QWidget* owner, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    keepTitleWhole(box, owner, title);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace ui::qt
