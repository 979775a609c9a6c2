/*
 * Maps an icon id to an image in Qt's resources, other values to an empty icon.
 */
#include "ui/qt/window_icons.h"

namespace ui::qt {

QIcon iconOf(IconId id) {
    switch (id) {
        case IconId::MainWindow: return QIcon(QStringLiteral(":/icons/deduvuvu.png"));
        case IconId::HelpWindow: return QIcon(QStringLiteral(":/icons/deduvuvu-help.png"));
    }
    return {};
}

}  // namespace ui::qt
