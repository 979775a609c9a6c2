// The model's own forms of the password file: a legacy file the model writes
// must be what an older version wrote, or the model's legacy logins test
// nothing; a hash line must be told from anything else.
#include "password_forms.h"

#include <gtest/gtest.h>

namespace model {
namespace {

// The digits of pi, the build's default key; the scenario
// access/login/legacy-file-accepted.scn names the bytes "пароль" scrambles to.
constexpr std::string_view kDefaultKey =
    "3141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067";

TEST(ModelPasswordForms, ALegacyFileIsWhatAnOlderVersionWrote) {
    EXPECT_EQ(legacyPasswordFile(u"\u043F\u0430\u0440\u043E\u043B\u044C", kDefaultKey),
              std::string("\xEB\x3A\x80\xE0\xAB\x64"));
    // An ASCII entry is its own Windows-1251 bytes, one for each character.
    const std::string once = legacyPasswordFile(u"alpha", kDefaultKey);
    EXPECT_EQ(once.size(), 5u);
    EXPECT_NE(once, "alpha");
}

TEST(ModelPasswordForms, OnlyAWholeHashLineIsOne) {
    const std::string salt(22, 'A');
    const std::string hash(43, 'b');
    EXPECT_TRUE(isHashLine("$pbkdf2-sha256$i=1000$" + salt + "$" + hash));
    EXPECT_TRUE(isHashLine("$pbkdf2-sha256$i=600000$" + std::string(21, '+') + "/$" + hash));
    for (const std::string& other : {
             "$pbkdf2-sha256$i=1000$" + salt + "$" + hash + "\r\n",  // nothing after
             "$pbkdf2-sha256$i=$" + salt + "$" + hash,               // no count
             "$pbkdf2-sha256$i=1x0$" + salt + "$" + hash,
             "$pbkdf2-sha256$i=1000$" + salt + "=$" + hash,  // padded
             "$pbkdf2-sha256$i=1000$" + salt + "$" + hash.substr(1),
             "$pbkdf2-sha1$i=1000$" + salt + "$" + hash,
             std::string("\xEB\x3A\x80\xE0\xAB\x64"),
         })
        EXPECT_FALSE(isHashLine(other)) << other;
}

}  // namespace
}  // namespace model
