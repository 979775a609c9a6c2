/*
 * Builds one access list, full control for the current user, the system account and the
 * administrators group, and puts it on a folder either as it is created or through a handle
 * already open. Both entry points run PrivateAccess::build first and stop at its error, and the
 * list lives only as long as that local object. Each returns 0 or a Win32 error code.
 */
#include "sys/win32/private_folder.h"

#include <aclapi.h>

#include <memory>
#include <vector>

#include "sys/win32/current_user.h"

namespace sys::win32 {
namespace {

// SetEntriesInAclW allocates the list with LocalAlloc, so LocalFree must release it.
struct LocalFreeDeleter {
    void operator()(void* memory) const { ::LocalFree(memory); }
};
using LocalAcl = std::unique_ptr<ACL, LocalFreeDeleter>;

// The three who may, and the access list that says so; 0 or an error code.
class PrivateAccess {
public:
    DWORD build() {
        if (const DWORD error = readCurrentUser(user_)) return error;
        for (auto [kind, sid] :
             {std::pair{WinLocalSystemSid, &system_}, std::pair{WinBuiltinAdministratorsSid, &admins_}}) {
            // Set afresh for each account, because CreateWellKnownSid overwrites it with the
            // length used.
            DWORD sidSize = SECURITY_MAX_SID_SIZE;
            sid->resize(sidSize);
            if (!::CreateWellKnownSid(kind, nullptr, sid->data(), &sidSize)) return ::GetLastError();
        }
        PSID sids[] = {user_.sid.data(), system_.data(), admins_.data()};
        EXPLICIT_ACCESSW entries[3] = {};
        for (int i = 0; i < 3; ++i) {
            entries[i].grfAccessPermissions = GENERIC_ALL;
            entries[i].grfAccessMode = SET_ACCESS;
            entries[i].grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
            entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
            entries[i].Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
            // With TRUSTEE_IS_SID this field carries a SID pointer; the cast only satisfies its
            // declared type.
            entries[i].Trustee.ptstrName = static_cast<LPWSTR>(sids[i]);
        }
        PACL acl = nullptr;
        if (const DWORD error = ::SetEntriesInAclW(3, entries, nullptr, &acl)) return error;
        acl_.reset(acl);
        return 0;
    }
    // Null until build has returned 0. A DACL that is present but null grants everyone full
    // access, so build's result must be checked before this is used.
    PACL acl() const { return acl_.get(); }

private:
    CurrentUser user_;
    std::vector<BYTE> system_, admins_;
    LocalAcl acl_;
};

bool volumeKeepsNoPermissions(DWORD error) { return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION; }

}  // namespace

DWORD createPrivateFolder(const std::wstring& systemPath) {
    PrivateAccess access;
    if (const DWORD error = access.build()) return error;
    SECURITY_DESCRIPTOR descriptor;
    // The descriptor only points to the list, so access must outlive the CreateDirectoryW call.
    // The protected flag keeps the parent folder's inheritable entries out.
    if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, access.acl(), FALSE) ||
        !::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return ::GetLastError();
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    // A folder that exists already gives ERROR_ALREADY_EXISTS and keeps the access it had.
    return ::CreateDirectoryW(systemPath.c_str(), &attributes) ? 0 : ::GetLastError();
}

// The handle needs WRITE_DAC, which openAsItself asks for.
DWORD makeHeldFolderPrivate(HANDLE folder) {
    PrivateAccess access;
    if (const DWORD error = access.build()) return error;
    // Through the handle, not the path: the folder judged is the one changed.
    const DWORD error =
        ::SetSecurityInfo(folder, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                          nullptr, nullptr, access.acl(), nullptr);
    return volumeKeepsNoPermissions(error) ? 0 : error;
}

}  // namespace sys::win32
