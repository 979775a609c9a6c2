#pragma once
#include <QPlainTextEdit>

#include "ui/controls.h"

namespace ui::qt {

// A multi-line text built once from its design: the lines, read-only,
// wrapping at its width, its scroll bars, colours and font.
class MemoWidget : public QPlainTextEdit {
public:
    MemoWidget(const Memo& memo, QWidget* parent);

protected:
    // With the keyboard's focus the text is framed (focus_mark.h): read-only,
    // it shows no caret that would tell.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace ui::qt
