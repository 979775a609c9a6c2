// Placeholders while the login is being built; this file goes when it lands.
#include <stdexcept>
#include "app/main_window.h"
namespace app {
void TForm1::Panel3Click() { throw std::logic_error("login: not built yet"); }
void TForm1::mmiClick() { throw std::logic_error("change password: not built yet"); }
}  // namespace app
