// Placeholders while the list file is being built, so that login and close can
// be exercised meanwhile; this file goes when the list file lands.
#include "app/main_window.h"
namespace app {
void TForm1::mmsClick() { SaveListFile(); }
void TForm1::SaveListFile() {}
void TForm1::LoadListFile() {}
}  // namespace app
