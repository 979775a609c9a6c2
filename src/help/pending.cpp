// Placeholders while the help window is being built; this file goes when it lands.
#include <stdexcept>
#include "app/main_window.h"
namespace app {
void TForm1::N1Click() { throw std::logic_error("not built yet"); }
void TForm1::N2Click() { throw std::logic_error("not built yet"); }
}  // namespace app
