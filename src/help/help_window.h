#pragma once
#include <string>

#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/form.h"

namespace help {

// The help window: the help text in a read-only memo and a close button. A
// fresh one is built for every showing and freed once it has closed.
class HelpWindow : public ui::Form {
public:
    HelpWindow(ui::Desktop& desktop, const std::u16string& siteUrl);

    ui::Memo& textArea;      // the help text, read-only
    ui::Panel& closeButton;  // Закрыть

    // Escape closes the window, as it closes a dialog.
    void closeOnEscape(int virtualKey, bool& handled);
    void closeWindow();
    // The button's two bevels swap while a mouse button holds it down.
    void pressCloseButton();
    void releaseCloseButton();

private:
    void buildDesign(const std::u16string& siteUrl);

    ui::Desktop& desktop_;
};

}  // namespace help
