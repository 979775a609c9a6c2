/*
 * Makes password files and checks an entered password against them, in a hash-line format and a
 * legacy scrambled one. A check picks the format by prefix, turns the entry into that format's
 * bytes, and compares without stopping at the first difference. Making a file and checking a hash
 * line share the same entry-to-bytes conversion, so changing it would make existing hash lines
 * refuse their passwords.
 */
#include "access/password_file.h"

#include <algorithm>
#include <stdexcept>

#include "access/password_hash_format.h"
#include "sys/cp1251.h"
#include "sys/secure_wipe.h"

namespace access_control {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The counted part of an entry: 100 code units, or 99 where the hundredth
// is the first half of a pair.
std::u16string_view countedUnits(std::u16string_view entry) {
    if (entry.size() <= kMaxPasswordUnits) return entry;
    std::size_t length = kMaxPasswordUnits;
    // Reading entry[length] is in range because the entry is longer than the limit. Without this
    // step the split pair would leave a lone surrogate, hashed as U+FFFD.
    if (isHighSurrogate(entry[length - 1]) && isLowSurrogate(entry[length])) --length;
    return entry.substr(0, length);
}

// Calls emit(codePoint) for each character, lone surrogates as U+FFFD.
template <class Emit>
void forEachCodePoint(std::u16string_view text, Emit emit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra increment below skips the second half.
            emit(0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
            continue;
        }
        emit(isHighSurrogate(c) || isLowSurrogate(c) ? kReplacementCharacter : char32_t{c});
    }
}

std::size_t utf8Length(char32_t c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c < 0x10000) return 3;
    return 4;
}

// An unreadable record is Damaged, not Wrong, and is found before any key derivation. Salt and
// iteration count come from the record, so files made with different counts can all be checked.
PasswordFileCheck checkHashLine(std::string_view fileBytes, std::u16string_view entry, sys::Crypto& crypto) {
    const auto record = ParsePasswordHash(fileBytes);
    if (!record) return {PasswordVerdict::Damaged, false};
    const SecretBytes password = HashedPasswordBytes(entry);
    std::vector<unsigned char> derived = crypto.pbkdf2Sha256(password.span(), record->salt, record->iterations, kHashLength);
    const bool equal = ConstantTimeEqual(derived, record->hash);
    sys::secureWipe(derived);
    return {equal ? PasswordVerdict::Accepted : PasswordVerdict::Wrong, false};
}

// Sets the result's second field to true with every verdict, where the hash-line check sets it to
// false. An empty file is Damaged, so an empty entry can't match one.
PasswordFileCheck checkLegacy(std::string_view fileBytes, std::u16string_view entry, const KeyDigits& keyDigits) {
    const std::size_t size = fileBytes.size();
    if (size == 0 || size > kMaxScrambledLength) return {PasswordVerdict::Damaged, true};
    const SecretBytes candidate = LegacyCandidate(entry);
    // The candidate is already cut to kMaxScrambledLength, so unequal sizes settle the answer
    // before anything is unscrambled.
    if (size != candidate.size()) return {PasswordVerdict::Wrong, true};
    SecretBytes stored(size);
    std::copy(fileBytes.begin(), fileBytes.end(), stored.data());
    // Works in place on a copy of the file's bytes, which are then compared with the unscrambled
    // candidate.
    ScramblePassword(keyDigits, stored.data(), size);
    const bool equal = ConstantTimeEqual(stored.span(), candidate.span());
    return {equal ? PasswordVerdict::Accepted : PasswordVerdict::Wrong, true};
}

}  // namespace

// Goes over the characters twice, first to add up the UTF-8 length, then to write into a buffer of
// exactly that size. Both passes must see the same characters and use utf8Length, or the writes
// would miss the buffer's end.
SecretBytes HashedPasswordBytes(std::u16string_view entry) {
    const std::u16string_view counted = countedUnits(entry);
    std::size_t length = 0;
    forEachCodePoint(counted, [&](char32_t c) { length += utf8Length(c); });

    SecretBytes bytes(length);
    unsigned char* out = bytes.data();
    forEachCodePoint(counted, [&](char32_t c) {
        switch (utf8Length(c)) {
            case 1: *out++ = static_cast<unsigned char>(c); break;
            // For example U+0436 becomes D0 B6: the top five bits go in the first byte, the low
            // six in the second.
            case 2:
                *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
                *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                break;
            case 3:
                *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
                *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                break;
            default:
                *out++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                *out++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                break;
        }
    });
    return bytes;
}

SecretBytes LegacyCandidate(std::u16string_view entry) {
    std::string encoded = sys::cp1251::encode(entry);
    SecretBytes candidate(std::min(encoded.size(), kMaxScrambledLength));
    std::copy_n(encoded.begin(), candidate.size(), candidate.data());
    // The encoded string holds the password in the clear, so it is wiped once the candidate has
    // its copy.
    sys::secureWipe(encoded);
    return candidate;
}

// Draws a new salt on each call, so two files made for the same password differ. The salt and
// count go into the line because the check needs both to derive the hash again.
std::string MakePasswordFile(std::u16string_view entry, sys::Crypto& crypto, unsigned iterations) {
    // A count the reader would refuse would lock the user out for good.
    if (iterations < kMinIterations || iterations > kMaxIterations)
        throw std::invalid_argument("password hash iterations out of range");
    PasswordHashRecord record;
    record.iterations = iterations;
    record.salt = crypto.randomBytes(kSaltLength);
    const SecretBytes password = HashedPasswordBytes(entry);
    record.hash = crypto.pbkdf2Sha256(password.span(), record.salt, iterations, kHashLength);
    std::string line = FormatPasswordHash(record);
    // Must come after the formatting, which reads the hash.
    sys::secureWipe(record.hash);
    return line;
}

PasswordFileCheck CheckPasswordFile(std::string_view fileBytes, std::u16string_view entry,
                                    const KeyDigits& keyDigits, sys::Crypto& crypto) {
    // A file with the prefix that fails to parse is reported as Damaged and never tried as a
    // legacy file.
    if (HasPhcPrefix(fileBytes)) return checkHashLine(fileBytes, entry, crypto);
    return checkLegacy(fileBytes, entry, keyDigits);
}

// Only a length mismatch returns early. Otherwise each differing byte leaves its bits set in the
// accumulator, as 0x41 against 0x43 leaves 0x02, and the loop runs to the end; volatile keeps the
// compiler from cutting it short.
bool ConstantTimeEqual(std::span<const unsigned char> a, std::span<const unsigned char> b) {
    if (a.size() != b.size()) return false;
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference = static_cast<unsigned char>(difference | (a[i] ^ b[i]));
    return difference == 0;
}

}  // namespace access_control
