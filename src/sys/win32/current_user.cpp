/*
 * Reads who the program acts as from its access token, reads an item's owner from its security
 * descriptor, and compares the two as SIDs. Windows hands out each SID as a pointer into a larger
 * buffer, so the SIDs kept for the caller are copied into vectors of their own before that buffer
 * is reused or freed.
 */
#include "sys/win32/current_user.h"

#include <aclapi.h>

#include <memory>

#include "sys/win32/unique_handle.h"

namespace sys::win32 {
namespace {

struct TokenTraits {
    using Handle = HANDLE;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { ::CloseHandle(handle); }
};

struct LocalFreeDeleter {
    void operator()(void* memory) const { ::LocalFree(memory); }
};

// A token's information of one class, whole: 0 or an error code.
DWORD tokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, std::vector<BYTE>& information) {
    // The first call has no buffer and is expected to fail, leaving the needed size. If it fails
    // otherwise, size stays 0 and the second call reports the error.
    DWORD size = 0;
    ::GetTokenInformation(token, kind, nullptr, 0, &size);
    information.resize(size);
    return ::GetTokenInformation(token, kind, information.data(), size, &size) ? 0 : ::GetLastError();
}

std::vector<BYTE> copyOfSid(PSID sid) {
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    return std::vector<BYTE>(bytes, bytes + ::GetLengthSid(sid));
}

std::vector<BYTE> administratorsSid() {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = SECURITY_MAX_SID_SIZE;
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid.data(), &size)) return {};
    sid.resize(size);
    return sid;
}

}  // namespace

// The SID is stored before the groups are read, so a failure can leave user half filled: use it
// only after a return of 0.
DWORD readCurrentUser(CurrentUser& user) {
    UniqueHandle<TokenTraits> token;
    if (!::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, token.put())) {
        // ERROR_NO_TOKEN only says that the thread is not impersonating. Any other error ends
        // here, as falling back to the process's token could name a different user.
        if (::GetLastError() != ERROR_NO_TOKEN) return ::GetLastError();
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return ::GetLastError();
    }
    std::vector<BYTE> information;
    if (const DWORD error = tokenInformation(token.get(), TokenUser, information)) return error;
    // Copied out now, because the same buffer takes the groups below.
    user.sid = copyOfSid(reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid);

    std::vector<BYTE> administrators = administratorsSid();
    if (administrators.empty()) return ::GetLastError();
    if (const DWORD error = tokenInformation(token.get(), TokenGroups, information)) return error;
    const TOKEN_GROUPS& groups = *reinterpret_cast<TOKEN_GROUPS*>(information.data());
    user.administrator = false;
    // Any entry counts, the deny-only one of an unelevated program included.
    for (DWORD i = 0; i < groups.GroupCount; ++i)
        if (::EqualSid(groups.Groups[i].Sid, administrators.data())) user.administrator = true;
    return 0;
}

bool isUsersOwn(PSID owner, const CurrentUser& user) {
    if (!owner || !::IsValidSid(owner) || user.sid.empty()) return false;
    if (::EqualSid(owner, const_cast<BYTE*>(user.sid.data()))) return true;
    return user.administrator && ::IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
}

DWORD ownerOf(HANDLE item, std::vector<BYTE>& owner) {
    PSID found = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = ::GetSecurityInfo(item, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &found, nullptr, nullptr,
                                          nullptr, &descriptor);
    // The owner found points into this descriptor, which is freed on return, so it is copied
    // before then.
    const std::unique_ptr<void, LocalFreeDeleter> held(descriptor);
    if (error) return error;
    // An item without an owner gives an empty vector and still 0.
    owner = found ? copyOfSid(found) : std::vector<BYTE>();
    return 0;
}

}  // namespace sys::win32
