#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "access_control/scrambler.h"
#include "access_control/secret_bytes.h"
#include "sys/crypto.h"

// The password file: what a new one holds, and whether an entry opens an
// existing one. Two forms are read: the salted PBKDF2 hash line that every new
// file gets, and the legacy scrambled bytes of files written before it.
namespace access_control {

// Only this much of an entry counts as the password.
inline constexpr std::size_t kMaxPasswordUnits = 100;
// Both forms fit many times over; a longer file is damaged, and not read whole.
inline constexpr std::size_t kMaxPasswordFileBytes = 4096;

enum class PasswordVerdict { Accepted, Damaged, Wrong };

struct PasswordFileCheck {
    PasswordVerdict verdict = PasswordVerdict::Wrong;
    bool legacyForm = false;  // an accepted legacy file is to be rewritten at once
};

// The bytes that are hashed: UTF-8 of the entry's first 100 UTF-16 code units,
// one fewer where the hundredth would split a surrogate pair. A lone surrogate
// becomes U+FFFD.
SecretBytes hashedPasswordBytes(std::u16string_view entry);

// The legacy candidate: the entry in Windows-1251, its first min(L, 100) bytes.
SecretBytes legacyCandidate(std::u16string_view entry);

// The content of a new password file for the entry: a fresh random salt and
// the PBKDF2-HMAC-SHA256 hash in the PHC line form.
std::string makePasswordFile(std::u16string_view entry, sys::Crypto& crypto, unsigned iterations);

// Whether the entry opens a password file with this content. A file that
// starts as a PHC line is damaged unless it parses with sane parameters; any
// other file is legacy: empty or over 100 bytes is damaged, another length
// than the candidate's is wrong, else it unscrambles to the candidate or not.
PasswordFileCheck checkPasswordFile(std::string_view fileBytes, std::u16string_view entry, const KeyDigits& keyDigits,
                                    sys::Crypto& crypto);

// Equality whose time depends on the lengths only, not on where bytes differ.
bool constantTimeEqual(std::span<const unsigned char> a, std::span<const unsigned char> b);

}  // namespace access_control
