// The control of the planted-DLL check: loads each named DLL the way a
// program does when nothing restricts the search (its own folder first). Run
// from the folder of the planted DLLs, it must load them, or the check could
// not tell a safe program from a Wine that ignores the plants.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    int missing = 0;
    for (int i = 1; i < argc; ++i) {
        if (!::LoadLibraryW(argv[i])) {
            std::fprintf(stderr, "could not load %ls (error %lu)\n", argv[i], ::GetLastError());
            ++missing;
        }
    }
    return missing == 0 ? 0 : 1;
}
