// A program that writes the folder it was started in to the file that
// DEDUVUVU_CWD_MARKER names, written beside and renamed so that a reader never
// sees half of it.
#include <windows.h>

#include <string>

int wmain() {
    wchar_t marker[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"DEDUVUVU_CWD_MARKER", marker, MAX_PATH)) return 2;
    wchar_t folder[MAX_PATH];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return 3;

    const std::wstring partial = std::wstring(marker) + L".partial";
    HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 4;
    DWORD written = 0;
    const BOOL wrote = ::WriteFile(file, folder, length * sizeof(wchar_t), &written, nullptr);
    ::CloseHandle(file);
    if (!wrote) return 5;
    return ::MoveFileExW(partial.c_str(), marker, MOVEFILE_REPLACE_EXISTING) ? 0 : 6;
}
