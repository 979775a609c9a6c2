#include "sys/win32/system_library.h"

#include <initializer_list>

namespace sys::win32 {

bool restrictLibrarySearchToSystemFolder() {
    // Neither the program's folder nor the current folder: SetDllDirectoryW("")
    // drops the latter from the old search order as well, for code that loads
    // without the new flags.
    const bool restricted = ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
    ::SetDllDirectoryW(L"");
    return restricted;
}

void keepLateSystemLibrariesLoaded() {
    for (const wchar_t* name : {L"uxtheme.dll", L"msimg32.dll", L"version.dll"})
        ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);  // never freed; one missing is no matter
}

SystemLibrary::SystemLibrary(const wchar_t* fileName)
    : module_(::LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)),
      loadError_(module_ ? 0 : ::GetLastError()) {}

SystemLibrary::~SystemLibrary() {
    if (module_) ::FreeLibrary(module_);
}

FARPROC SystemLibrary::findExport(const char* exportName) const {
    return module_ ? ::GetProcAddress(module_, exportName) : nullptr;
}

}  // namespace sys::win32
