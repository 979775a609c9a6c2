// Placeholders while the list file is being built; this file goes when it lands.
#include <stdexcept>
#include "app/main_window.h"
namespace app {
void TForm1::mmsClick() { throw std::logic_error("not built yet"); }
void TForm1::SaveListFile() { throw std::logic_error("not built yet"); }
void TForm1::LoadListFile() { throw std::logic_error("not built yet"); }
}  // namespace app
