// The Справка menu: the help window and the program's site. Both work in the
// locked and the unlocked state.
#include <memory>

#include "app/main_window.h"
#include "help/help_window.h"

namespace app {

void MainWindow::showHelp() {
    // A new window every time; it is gone once the modal display has ended.
    auto helpWindow = std::make_unique<help::HelpWindow>(services_.desktop, services_.settings.siteUrl);
    services_.desktop.showModal(*helpWindow);
}

void MainWindow::openSite() { services_.desktop.openUrl(services_.settings.siteUrl); }

}  // namespace app
