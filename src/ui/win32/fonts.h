#pragma once
#include <string>

#include "ui/design_types.h"
#include "ui/win32/gdi_handles.h"

namespace ui::win32 {

// The face the system draws message boxes with ("Segoe UI", "Tahoma", ...).
std::wstring interfaceFace();

// The designed face where the system has it, else the nearest one it has:
// "MS Sans Serif" is drawn with "Microsoft Sans Serif" (a bitmap font scales
// badly on screens above 96 dots per inch), then with the interface face.
std::wstring availableFace(const std::u16string& designedFace, FontFamily family);

// The font of a control at dpi: the designed character height, or the given
// point size when pointSize is not 0. Cyrillic is asked for, as the texts are.
UniqueFont createFont(const Font& font, int dpi, int pointSize = 0);

// The interface face at a point size, measured at 96 dots per inch so that
// widths of texts come out in design pixels whatever the screen.
UniqueFont createInterfaceFont(int pointSize);

}  // namespace ui::win32
