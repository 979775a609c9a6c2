#pragma once
// DLLs of the system, taken from the system folder alone. The program runs from
// folders its user can write (a USB stick): a DLL planted beside it under a
// system name must never be loaded in its place.
#include <windows.h>

namespace sys::win32 {

// Every later DLL load of the process, the system's own on our behalf
// included, searches the system folder only. The program calls it before
// anything else.
bool restrictLibrarySearchToSystemFolder();

// Loads from the system folder, for the life of the process, the DLLs that
// the system's own DLLs load later by plain name (themes, drawing, version
// information). A DLL already loaded is found by its name before any search,
// and some of those later loads still search the program's folder first
// (Wine's delay loads do). Called right after the restriction.
void keepLateSystemLibrariesLoaded();

// One system DLL, loaded from the system folder, freed with this object.
class SystemLibrary {
public:
    explicit SystemLibrary(const wchar_t* fileName);
    ~SystemLibrary();
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    bool loaded() const { return module_ != nullptr; }
    // Why the load failed (GetLastError), 0 when it did not.
    DWORD loadError() const { return loadError_; }

    // Points `function` at the named export; false (and nullptr) when the DLL
    // or the export is missing. The pointer's type comes from the system's
    // header: `bind(open, "BCryptOpenAlgorithmProvider")` with
    // `decltype(&::BCryptOpenAlgorithmProvider) open`.
    template <class FunctionPointer>
    bool bind(FunctionPointer& function, const char* exportName) const {
        // Through void*: the export's real type is the one the header declares.
        function = reinterpret_cast<FunctionPointer>(reinterpret_cast<void*>(findExport(exportName)));
        return function != nullptr;
    }

private:
    FARPROC findExport(const char* exportName) const;

    HMODULE module_;
    DWORD loadError_;
};

}  // namespace sys::win32
