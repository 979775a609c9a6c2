// Placeholders while the target commands are being built; this file goes when they land.
#include <stdexcept>
#include "app/main_window.h"
namespace app {
void TForm1::mmcClick() { throw std::logic_error("not built yet"); }
void TForm1::mmpClick() { throw std::logic_error("not built yet"); }
void TForm1::ReconcileEntries(ReconcileVariant) { throw std::logic_error("not built yet"); }
void TForm1::mmoClick() { throw std::logic_error("not built yet"); }
void TForm1::OpenSelectedEntry() { throw std::logic_error("not built yet"); }
void TForm1::mmb1Click() { throw std::logic_error("not built yet"); }
void TForm1::mmn1Click() { throw std::logic_error("not built yet"); }
void TForm1::mmm1Click() { throw std::logic_error("not built yet"); }
}  // namespace app
