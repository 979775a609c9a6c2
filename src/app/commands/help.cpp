// The Справка menu: the help window and the program's site. Both work in the
// locked and the unlocked state.
#include <memory>

#include "app/main_window.h"
#include "help/help_window.h"

namespace app {

void TForm1::N1Click() {
    // A new window every time; it is gone once the modal display has ended.
    auto Form2 = std::make_unique<help::TForm2>(services_.desktop, services_.settings.siteUrl);
    services_.desktop.showModal(*Form2);
}

void TForm1::N2Click() { services_.desktop.openUrl(services_.settings.siteUrl); }

}  // namespace app
