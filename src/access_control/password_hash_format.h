#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The password file's own form: one line of the PHC string format,
// $pbkdf2-sha256$i=<iterations>$<salt>$<hash>, salt and hash in unpadded
// standard base64, no line break.
namespace access_control {

inline constexpr std::string_view kPhcPrefix = "$pbkdf2-sha256$";
inline constexpr std::size_t kSaltLength = 16;
inline constexpr std::size_t kHashLength = 32;
// Outside this range a file is treated as damaged: a hostile count must not
// hang the login, and a tiny one protects nothing.
inline constexpr unsigned kMinIterations = 1000;
inline constexpr unsigned kMaxIterations = 10000000;

struct PasswordHashRecord {
    unsigned iterations = 0;
    std::vector<unsigned char> salt;  // kSaltLength bytes
    std::vector<unsigned char> hash;  // kHashLength bytes: PBKDF2-HMAC-SHA256 of the password
};

// True when the file claims the PHC form (whether or not it parses).
bool hasPhcPrefix(std::string_view fileBytes);

std::string formatPasswordHash(const PasswordHashRecord& record);

// Nothing unless the bytes are exactly one well-formed line of this form, with
// an iteration count in range and salt and hash of their fixed lengths.
std::optional<PasswordHashRecord> parsePasswordHash(std::string_view fileBytes);

}  // namespace access_control
