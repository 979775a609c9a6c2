/*
 * Gives a folder an access list with three entries, either while creating it or afterwards. Both
 * entry points first have PrivateAccess build the list and return its error before the folder is
 * touched. The PrivateAccess object must outlive the system call that follows, which reads the
 * list through a bare pointer. On a volume without permissions they differ: createPrivateFolder
 * returns the error, makeFolderPrivate returns 0.
 */
#include "sys/win32/private_folder.h"

#include <aclapi.h>

#include <memory>
#include <vector>

#include "sys/win32/unique_handle.h"

namespace sys::win32 {
namespace {

struct LocalFreeDeleter {
    void operator()(void* memory) const { ::LocalFree(memory); }
};
using LocalAcl = std::unique_ptr<ACL, LocalFreeDeleter>;

struct TokenTraits {
    using Handle = HANDLE;
    static Handle invalid() { return nullptr; }
    static void close(Handle handle) { ::CloseHandle(handle); }
};

// The three who may, and the access list that says so; 0 or an error code.
class PrivateAccess {
public:
    DWORD build() {
        UniqueHandle<TokenTraits> token;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return ::GetLastError();
        // The first query has no buffer and is expected to fail, leaving the needed length in
        // size; a real failure shows in the second.
        DWORD size = 0;
        ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
        user_.resize(size);
        if (!::GetTokenInformation(token.get(), TokenUser, user_.data(), size, &size)) return ::GetLastError();
        for (auto [kind, sid] :
             {std::pair{WinLocalSystemSid, &system_}, std::pair{WinBuiltinAdministratorsSid, &admins_}}) {
            // Set anew each round, as the call overwrites it with the length used. The SID records
            // its own length, so the buffer stays untrimmed.
            DWORD sidSize = SECURITY_MAX_SID_SIZE;
            sid->resize(sidSize);
            if (!::CreateWellKnownSid(kind, nullptr, sid->data(), &sidSize)) return ::GetLastError();
        }
        // The user's SID lies inside user_, so that buffer must not be resized from here on.
        PSID sids[] = {reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid, system_.data(), admins_.data()};
        EXPLICIT_ACCESSW entries[3] = {};
        for (int i = 0; i < 3; ++i) {
            entries[i].grfAccessPermissions = GENERIC_ALL;
            entries[i].grfAccessMode = SET_ACCESS;
            entries[i].grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
            entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
            entries[i].Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
            entries[i].Trustee.ptstrName = static_cast<LPWSTR>(sids[i]);
        }
        PACL acl = nullptr;
        // With no old list to merge, the result holds these three entries alone. The system
        // allocates it, hence LocalFree.
        if (const DWORD error = ::SetEntriesInAclW(3, entries, nullptr, &acl)) return error;
        acl_.reset(acl);
        return 0;
    }
    PACL acl() const { return acl_.get(); }

private:
    std::vector<BYTE> user_, system_, admins_;
    LocalAcl acl_;
};

// Win32FileSystem::createDirectory tests the same two codes to fall back to a plain folder.
bool volumeKeepsNoPermissions(DWORD error) { return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION; }

}  // namespace

DWORD createPrivateFolder(const std::wstring& systemPath) {
    PrivateAccess access;
    if (const DWORD error = access.build()) return error;
    SECURITY_DESCRIPTOR descriptor;
    if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, access.acl(), FALSE) ||
        !::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return ::GetLastError();
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    // A folder that already exists gives ERROR_ALREADY_EXISTS and keeps its permissions.
    return ::CreateDirectoryW(systemPath.c_str(), &attributes) ? 0 : ::GetLastError();
}

DWORD makeFolderPrivate(const std::wstring& systemPath) {
    PrivateAccess access;
    if (const DWORD error = access.build()) return error;
    std::wstring path = systemPath;  // the call wants a writable string
    // Owner and group are not selected by the flags, so they stay as they were.
    const DWORD error = ::SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                                nullptr, nullptr, access.acl(), nullptr);
    return volumeKeepsNoPermissions(error) ? 0 : error;
}

}  // namespace sys::win32
