// Placeholders while the list commands are being built; this file goes when they land.
#include <stdexcept>
#include "app/main_window.h"
namespace app {
void TForm1::mmopClick() { throw std::logic_error("not built yet"); }
void TForm1::mmofClick() { throw std::logic_error("not built yet"); }
void TForm1::WMDropFiles(const std::vector<std::u16string>&) { throw std::logic_error("not built yet"); }
void TForm1::mmuClick() { throw std::logic_error("not built yet"); }
void TForm1::mmuvClick() { throw std::logic_error("not built yet"); }
void TForm1::WidenForLine(const std::u16string&) { throw std::logic_error("not built yet"); }
void TForm1::RecalcMaxWidth() { throw std::logic_error("not built yet"); }
void TForm1::SetHorizontalExtentForWidth(int) { throw std::logic_error("not built yet"); }
int TForm1::RequireSelectedLine() { throw std::logic_error("not built yet"); }
}  // namespace app
