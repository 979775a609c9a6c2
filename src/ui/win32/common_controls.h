#pragma once
// The common controls (comctl32.dll: tooltips and window subclassing), loaded
// from the system folder (or the side-by-side store the manifest names)
// rather than imported, so that no copy beside the program can stand in.
#include <windows.h>
#include <commctrl.h>

namespace ui::win32 {

// Registers the tooltip and standard classes; false when the DLL is missing,
// and the windows then go without hints.
bool initCommonControls();

// SetWindowSubclass and friends; subclassing fails (false) without the DLL.
bool setWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR referenceData);
void removeWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id);
// Only ever called from a subclass procedure, which exists only when the DLL does.
LRESULT defSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ui::win32
