#pragma once
#include <string>

#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/form.h"

namespace help {

// The help window: the help text in a read-only memo and a close button. A
// fresh one is built for every showing and freed once it has closed.
class TForm2 : public ui::Form {
public:
    TForm2(ui::Desktop& desktop, const std::u16string& siteUrl);

    ui::Memo& Memo1;
    ui::Panel& Panel1;  // Закрыть

    void FormClose();
    // Escape closes the window, as it closes a dialog.
    void FormShortCut(int virtualKey, bool& Handled);
    void Panel1Click();
    void Panel1MouseDown();
    void Panel1MouseUp();

private:
    void buildDesign(const std::u16string& siteUrl);

    ui::Desktop& desktop_;
};

}  // namespace help
