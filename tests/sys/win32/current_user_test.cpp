#include "sys/win32/current_user.h"

#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sys::win32::CurrentUser;

std::vector<BYTE> sidOf(const wchar_t* text) {
    PSID sid = nullptr;
    if (!::ConvertStringSidToSidW(text, &sid)) return {};
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    std::vector<BYTE> copy(bytes, bytes + ::GetLengthSid(sid));
    ::LocalFree(sid);
    return copy;
}

constexpr const wchar_t* kUser = L"S-1-5-21-1-2-3-1000";

// Only the user and, for one of them, the Administrators group make an item
// the user's: the groups everyone is in (Everyone, Users, Authenticated
// Users) would let anyone's item pass.
TEST(CurrentUserTest, AnItemIsTheUsersOwnWhenHeOrHisAdministratorsGroupOwnsIt) {
    struct Case {
        const wchar_t* owner;
        bool administrator;
        bool own;
    };
    for (const Case& c :
         {Case{kUser, false, true}, Case{L"S-1-5-32-544", true, true}, Case{L"S-1-5-32-544", false, false},
          Case{L"S-1-5-21-1-2-3-1001", true, false}, Case{L"S-1-1-0", true, false}, Case{L"S-1-5-32-545", true, false},
          Case{L"S-1-5-11", true, false}, Case{L"S-1-5-7", true, false}}) {
        SCOPED_TRACE(testing::Message() << std::string(c.owner, c.owner + wcslen(c.owner)) << " administrator "
                                        << c.administrator);
        const CurrentUser user{sidOf(kUser), c.administrator};
        std::vector<BYTE> owner = sidOf(c.owner);
        EXPECT_EQ(sys::win32::isUsersOwn(owner.data(), user), c.own);
    }
    EXPECT_FALSE(sys::win32::isUsersOwn(nullptr, CurrentUser{sidOf(kUser), true})) << "an item without an owner";
}

// An administrator's program that runs without elevation holds the
// Administrators group for denying only; he is still one of them. Shown with
// a token whose group is made so, as the thread's own.
TEST(CurrentUserTest, AnAdministratorWithoutElevationIsStillOne) {
    CurrentUser elevated;
    ASSERT_EQ(sys::win32::readCurrentUser(elevated), 0u);
    if (!elevated.administrator) GTEST_SKIP() << "the tests do not run as an administrator here";

    HANDLE process = nullptr, restricted = nullptr, impersonation = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process));
    std::vector<BYTE> administrators = sidOf(L"S-1-5-32-544");
    SID_AND_ATTRIBUTES denyOnly{administrators.data(), 0};
    ASSERT_TRUE(::CreateRestrictedToken(process, 0, 1, &denyOnly, 0, nullptr, 0, nullptr, &restricted));
    ASSERT_TRUE(::DuplicateToken(restricted, SecurityImpersonation, &impersonation));
    BOOL member = TRUE;
    ASSERT_TRUE(::CheckTokenMembership(impersonation, administrators.data(), &member));
    ASSERT_FALSE(member) << "the group is there for denying only";

    ASSERT_TRUE(::SetThreadToken(nullptr, impersonation));
    CurrentUser unelevated;
    const DWORD error = sys::win32::readCurrentUser(unelevated);
    ::RevertToSelf();
    ::CloseHandle(impersonation);
    ::CloseHandle(restricted);
    ::CloseHandle(process);
    ASSERT_EQ(error, 0u);
    EXPECT_TRUE(unelevated.administrator);
    EXPECT_EQ(unelevated.sid, elevated.sid);
}

}  // namespace
