/*
 * Builds the content of a password file and judges an entry against one. The file's prefix picks
 * the path: a hash line is parsed and the entry run through PBKDF2 with the stored salt and count,
 * while other content is unscrambled and compared with the entry's Windows-1251 bytes. Making and
 * checking a hash line share hashedPasswordBytes, so a change there would shut users out of
 * existing files. Both paths end in constantTimeEqual.
 */
#include "access_control/password_file.h"

#include <algorithm>
#include <stdexcept>

#include "access_control/password_hash_format.h"
#include "sys/cp1251.h"
#include "sys/secure_wipe.h"
#include "sys/unicode.h"

namespace access_control {

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The counted part of an entry: 100 code units, or 99 where the hundredth
// is the first half of a pair.
std::u16string_view countedUnits(std::u16string_view entry) {
    if (entry.size() <= kMaxPasswordUnits) return entry;
    std::size_t length = kMaxPasswordUnits;
    // Index 100 exists, because the entry is longer than that here. With 101 units ending in a
    // pair, 99 are counted; a cut between the halves would leave a lone surrogate to be hashed as
    // U+FFFD.
    if (isHighSurrogate(entry[length - 1]) && isLowSurrogate(entry[length])) --length;
    return entry.substr(0, length);
}

PasswordFileCheck checkHashLine(std::string_view fileBytes, std::u16string_view entry, sys::Crypto& crypto) {
    const auto record = parsePasswordHash(fileBytes);
    if (!record) return {PasswordVerdict::Damaged, false};
    const SecretBytes password = hashedPasswordBytes(entry);
    std::vector<unsigned char> derived =
        crypto.pbkdf2Sha256(password.span(), record->salt, record->iterations, kHashLength);
    const bool equal = constantTimeEqual(derived, record->hash);
    sys::secureWipe(derived);
    return {equal ? PasswordVerdict::Accepted : PasswordVerdict::Wrong, false};
}

PasswordFileCheck checkLegacy(std::string_view fileBytes, std::u16string_view entry, const KeyDigits& keyDigits) {
    const std::size_t size = fileBytes.size();
    // Also keeps the size within what scramblePassword takes without throwing.
    if (size == 0 || size > kMaxScrambledLength) return {PasswordVerdict::Damaged, true};
    const SecretBytes candidate = legacyCandidate(entry);
    // Scrambling keeps the length, so unequal lengths settle it. An empty entry ends here too, as
    // size is at least 1.
    if (size != candidate.size()) return {PasswordVerdict::Wrong, true};
    SecretBytes stored(size);
    std::copy(fileBytes.begin(), fileBytes.end(), stored.data());
    // The transform is its own inverse, so running it on the stored bytes unscrambles them.
    scramblePassword(keyDigits, stored.data(), size);
    const bool equal = constantTimeEqual(stored.span(), candidate.span());
    return {equal ? PasswordVerdict::Accepted : PasswordVerdict::Wrong, true};
}

}  // namespace

SecretBytes hashedPasswordBytes(std::u16string_view entry) {
    const std::u16string_view counted = countedUnits(entry);
    SecretBytes bytes(sys::utf8Length(counted));
    sys::encodeUtf8(counted, bytes.data());
    return bytes;
}

SecretBytes legacyCandidate(std::u16string_view entry) {
    // Character by character straight into the wiped buffer: the whole
    // entry's encoding would leave copies in the encoder's own buffers.
    std::size_t length = 0;
    // encodeNext moves i on, so this pass only counts bytes, up to 100. The buffer then gets its
    // final size at once and never has to grow, which would leave unwiped copies behind.
    for (std::size_t i = 0; i < entry.size() && length < kMaxScrambledLength; ++length)
        sys::cp1251::encodeNext(entry, i);
    SecretBytes candidate(length);
    std::size_t i = 0;
    for (unsigned char& byte : candidate.span()) byte = static_cast<unsigned char>(sys::cp1251::encodeNext(entry, i));
    return candidate;
}

std::string makePasswordFile(std::u16string_view entry, sys::Crypto& crypto, unsigned iterations) {
    // A count the reader would refuse would lock the user out for good.
    if (iterations < kMinIterations || iterations > kMaxIterations)
        throw std::invalid_argument("password hash iterations out of range");
    PasswordHashRecord record;
    record.iterations = iterations;
    record.salt = crypto.randomBytes(kSaltLength);
    const SecretBytes password = hashedPasswordBytes(entry);
    record.hash = crypto.pbkdf2Sha256(password.span(), record.salt, iterations, kHashLength);
    std::string line = formatPasswordHash(record);
    sys::secureWipe(record.hash);
    return line;
}

PasswordFileCheck checkPasswordFile(std::string_view fileBytes, std::u16string_view entry, const KeyDigits& keyDigits,
                                    sys::Crypto& crypto) {
    // The prefix alone decides: a broken hash line is reported damaged and never tried as legacy.
    if (hasPhcPrefix(fileBytes)) return checkHashLine(fileBytes, entry, crypto);
    return checkLegacy(fileBytes, entry, keyDigits);
}

bool constantTimeEqual(std::span<const unsigned char> a, std::span<const unsigned char> b) {
    if (a.size() != b.size()) return false;
    // volatile keeps the compiler from ending the loop early once a difference is known.
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference = static_cast<unsigned char>(difference | (a[i] ^ b[i]));
    return difference == 0;
}

}  // namespace access_control
