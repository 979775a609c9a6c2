#pragma once
#include <QProxyStyle>

namespace ui::qt {

// The application's style, except that a standard icon asked for without a
// style option is made when it is first drawn or measured, not when it is
// asked for. A menu bar asks for its overflow button's icon as it is built:
// a PNG picture, which Qt reads only after loading every image-format plugin
// installed to ask each whether it reads PNG (three libraries and a JPEG
// decoder, before the window could show), for a button shown only when the
// menus do not fit.
class DeferredIconsStyle : public QProxyStyle {
public:
    // Takes `base` over, as QProxyStyle does.
    explicit DeferredIconsStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Puts the application's current style under a DeferredIconsStyle.
void deferStandardIcons();

// The name of the style that draws under any proxies, for QStyleFactory.
QString drawingStyleName();

}  // namespace ui::qt
