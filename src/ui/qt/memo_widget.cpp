/*
 * Copies a memo's design into a plain text editor once, in the constructor, then draws a focus
 * mark over the text in each paint made while the editor has focus.
 */
#include "ui/qt/memo_widget.h"

#include "ui/qt/colours.h"
#include "ui/qt/focus_mark.h"
#include "ui/qt/fonts.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {

MemoWidget::MemoWidget(const Memo& memo, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QString::fromStdString(memo.name()));
    setFont(designedFont(memo.font));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, toQColor(memo.colour));
    // With the system text colour the palette's own Text entry stays, and paintEvent takes the
    // mark's colour from that same entry.
    if (!memo.font.systemTextColour) colours.setColor(QPalette::Text, toQColor(memo.font.colour));
    setPalette(colours);
    QStringList lines;
    for (const std::u16string& line : memo.lines) lines.append(toQString(line));
    // Breaks go only between lines, so three lines get two breaks and no empty line follows the
    // last.
    setPlainText(lines.join(QLatin1Char('\n')));
    setReadOnly(memo.readOnly);
    setTabChangesFocus(true);  // Tab moves on, as in every other control
    setLineWrapMode(memo.wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(memo.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(memo.showsHorizontalScrollBar() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setAcceptDrops(false);  // a drop anywhere on the window belongs to the window
}

void MemoWidget::paintEvent(QPaintEvent* event) {
    // The text goes first, or it would paint over the mark.
    QPlainTextEdit::paintEvent(event);
    if (hasFocus()) drawFocusMark(*viewport(), viewport()->rect(), palette().color(QPalette::Text));
}

void MemoWidget::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // Repaints the whole viewport, since the mark spans its full rectangle.
    viewport()->update();
}

void MemoWidget::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // This repaint finds no focus and so leaves the mark out.
    viewport()->update();
}

}  // namespace ui::qt
