#pragma once
// Links and folders as another user of the machine would leave them in a
// folder he can write. Windows makes them with its own calls (a symbolic
// link needs the developer mode or an administrator, another owner the
// restore privilege). Wine 8.0 can do neither: its CreateSymbolicLinkW makes
// nothing, FSCTL_SET_REPARSE_POINT is not supported, and an owner set is
// dropped (the owner is the Unix file's: the user's own, or "S-1-5-7" for
// any other Unix user). There they are made by the host's own commands,
// which Wine starts from their Z: path.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sys/unicode.h"
#include "sys/win32/long_path.h"
#include "sys/win32/wide.h"
#include "support/host.h"

namespace testing_win32 {

// Whether the condition came true within a few seconds.
inline bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Whether a name is there in its folder, even as a link that leads nowhere.
inline bool nameIsThere(const std::u16string& path) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(sys::win32::systemPath(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    ::FindClose(search);
    return true;
}

// Under Wine: the host's path of a Windows path, quoted for the host's shell.
inline std::string hostPathOf(const std::u16string& path) {
    using UnixFileName = char*(CDECL*)(LPCWSTR);
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixFileName) return {};
    char* name = unixFileName(sys::win32::systemPath(path).c_str());
    if (!name) return {};
    std::string quoted = "'";
    for (const char* c = name; *c; ++c) quoted += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
    quoted += "'";
    ::HeapFree(::GetProcessHeap(), 0, name);
    return quoted;
}

// Under Wine: runs a script in the host's shell; whether it ran through.
// Wine gives no handle to wait on: the script leaves a mark when done.
inline bool runOnHost(const std::string& script, const std::u16string& besideItem) {
    const std::u16string done = besideItem + u".done";
    const std::string whole = script + " && touch " + hostPathOf(done);
    const std::u16string text = u"Z:\\bin\\sh -c \"" + sys::utf8ToUtf16(whole) + u"\"";
    std::wstring commandLine(sys::win32::wide(text), text.size());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        return false;
    if (started.hThread) ::CloseHandle(started.hThread);
    if (started.hProcess) ::CloseHandle(started.hProcess);
    const std::wstring mark = sys::win32::systemPath(done);
    if (!waitUntil([&] { return ::GetFileAttributesW(mark.c_str()) != INVALID_FILE_ATTRIBUTES; })) return false;
    return ::DeleteFileW(mark.c_str());
}

// On Windows: makes the item's owner another SID, with the restore privilege
// that this takes.
inline bool setOwnerOnWindows(const std::u16string& item, const wchar_t* ownerSid) {
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) {
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (::LookupPrivilegeValueW(nullptr, SE_RESTORE_NAME, &privileges.Privileges[0].Luid))
            ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        ::CloseHandle(token);
    }
    PSID owner = nullptr;
    if (!::ConvertStringSidToSidW(ownerSid, &owner)) return false;
    const HANDLE handle = ::CreateFileW(sys::win32::systemPath(item).c_str(), WRITE_OWNER, 7, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool set = false;
    if (handle != INVALID_HANDLE_VALUE) {
        set = ::SetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner, nullptr, nullptr, nullptr) ==
              ERROR_SUCCESS;
        ::CloseHandle(handle);
    }
    ::LocalFree(owner);
    return set;
}

// The owner's SID as text, of the item opened as itself; empty when unknown.
inline std::wstring ownerSidOf(const std::u16string& item) {
    const HANDLE handle = ::CreateFileW(sys::win32::systemPath(item).c_str(), READ_CONTROL, 7, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring text;
    LPWSTR converted = nullptr;
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                          &descriptor) == ERROR_SUCCESS &&
        ::ConvertSidToStringSidW(owner, &converted)) {
        text = converted;
        ::LocalFree(converted);
    }
    ::LocalFree(descriptor);
    ::CloseHandle(handle);
    return text;
}

// A user of a machine that is not the one running the tests: on Windows a
// SID no account holds; under Wine the Unix user 1001 (which takes root to
// give an item to).
inline constexpr const wchar_t* kAnotherUsersSid = L"S-1-5-21-1111111111-2222222222-3333333333-1001";

// A symbolic link at `link` to `target` (an absolute path), made by the user
// or, with byAnotherUser, then given to another user. False when this
// machine cannot.
inline bool plantSymbolicLink(const std::u16string& link, const std::u16string& target, bool folder,
                              bool byAnotherUser) {
    if (support::runningUnderWine()) {
        std::string script = "ln -s " + hostPathOf(target) + " " + hostPathOf(link);
        if (byAnotherUser) script += " && chown -h 1001:1001 " + hostPathOf(link);
        return runOnHost(script, link);
    }
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    if (!::CreateSymbolicLinkW(sys::win32::systemPath(link).c_str(), sys::win32::systemPath(target).c_str(), flags) ||
        !nameIsThere(link))
        return false;
    return !byAnotherUser || setOwnerOnWindows(link, kAnotherUsersSid);
}

// A new folder owned by another user; false when this machine cannot.
inline bool plantAnotherUsersFolder(const std::u16string& folder) {
    if (support::runningUnderWine())
        return runOnHost("mkdir " + hostPathOf(folder) + " && chown 1001:1001 " + hostPathOf(folder), folder);
    return ::CreateDirectoryW(sys::win32::systemPath(folder).c_str(), nullptr) &&
           setOwnerOnWindows(folder, kAnotherUsersSid);
}

}  // namespace testing_win32
