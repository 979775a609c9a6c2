/*
 * Binds the functions of comctl32.dll once, on first use, and wraps them so that callers needn't
 * know whether they were found. Registering classes and subclassing are separate abilities: one
 * can be there without the other.
 */
#include "ui/win32/common_controls.h"

#include "sys/win32/system_library.h"

namespace ui::win32 {
namespace {

struct CommonControlFunctions {
    sys::win32::SystemLibrary library{L"comctl32.dll"};
    decltype(&::InitCommonControlsEx) initCommonControlsEx = nullptr;
    decltype(&::SetWindowSubclass) setWindowSubclass = nullptr;
    decltype(&::RemoveWindowSubclass) removeWindowSubclass = nullptr;
    decltype(&::DefSubclassProc) defSubclassProc = nullptr;

    CommonControlFunctions() {
        // Bound apart from the three below, so that a library without subclassing by name still
        // registers its classes.
        library.bind(initCommonControlsEx, "InitCommonControlsEx");
        // Exported by name from version 6 on, the one the manifest asks for.
        library.bind(setWindowSubclass, "SetWindowSubclass") &&
            library.bind(removeWindowSubclass, "RemoveWindowSubclass") &&
            library.bind(defSubclassProc, "DefSubclassProc");
    }
    // All three or nothing: a subclass procedure that was installed also needs to pass messages on
    // and to be removed.
    bool subclassing() const { return setWindowSubclass && removeWindowSubclass && defSubclassProc; }
};

const CommonControlFunctions& functions() {
    static const CommonControlFunctions loaded;
    return loaded;
}

}  // namespace

bool initCommonControls() {
    if (!functions().initCommonControlsEx) return false;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    return functions().initCommonControlsEx(&controls) != FALSE;
}

// Without subclassing the left side is false and the null pointer is never called.
bool setWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR referenceData) {
    return functions().subclassing() && functions().setWindowSubclass(window, procedure, id, referenceData);
}

void removeWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id) {
    if (functions().subclassing()) functions().removeWindowSubclass(window, procedure, id);
}

LRESULT defSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // No check here: a caller is running inside a subclass procedure, which setWindowSubclass
    // installs only when this pointer is set.
    return functions().defSubclassProc(window, message, wParam, lParam);
}

}  // namespace ui::win32
