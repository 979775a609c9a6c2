#pragma once
#include <QPlainTextEdit>

#include "ui/controls.h"

namespace ui::qt {

// A multi-line text built once from its design: the lines, read-only,
// wrapping at its width, its scroll bars, colours and font.
class MemoWidget : public QPlainTextEdit {
public:
    MemoWidget(const Memo& memo, QWidget* parent);
};

}  // namespace ui::qt
