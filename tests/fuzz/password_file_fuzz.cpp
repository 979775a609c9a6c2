// The check of an entry against a password file, of either form, whatever the
// file holds: the verdict follows the file's form, nothing is thrown (the
// check touches no file, so not even a file error may come out of it), and no
// key is derived with an iteration count outside the allowed range, so no file
// can make the login hang. A file made for an entry opens with that entry and
// no other, in both forms.
//
// The input: its first byte is the entry's length in bytes (the entry is read
// as UTF-16, two bytes a unit), then the entry, then the file.
#include <algorithm>
#include <string>

#include "access_control/password_file.h"
#include "access_control/password_hash_format.h"
#include "access_control/scrambler.h"
#include "fuzz_check.h"
#include "sys/cp1251.h"
#include "sys/posix/openssl_crypto.h"

namespace {

using access_control::PasswordVerdict;

// The real HMAC-SHA256 at one round, so that every input is cheap; it checks
// that the count asked for is one the program allows.
class OneRoundCrypto : public sys::posix::OpenSslCrypto {
public:
    std::vector<unsigned char> pbkdf2Sha256(std::span<const unsigned char> password,
                                            std::span<const unsigned char> salt, unsigned iterations,
                                            std::size_t keyLength) override {
        FUZZ_CHECK(iterations >= access_control::kMinIterations && iterations <= access_control::kMaxIterations);
        return OpenSslCrypto::pbkdf2Sha256(password, salt, 1, keyLength);
    }
    // A fixed salt keeps every run of an input the same.
    std::vector<unsigned char> randomBytes(std::size_t count) override {
        return std::vector<unsigned char>(count, 0xA5);
    }
};

const access_control::KeyDigits& keyDigits() {
    static const access_control::KeyDigits digits = access_control::buildKeyDigits(
        "3141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067");
    return digits;
}

std::string bytesOf(const access_control::SecretBytes& secret) {
    return {secret.data(), secret.data() + secret.size()};
}

void checkAnyFile(std::string_view file, std::u16string_view entry, sys::Crypto& crypto) {
    const access_control::PasswordFileCheck check = access_control::checkPasswordFile(file, entry, keyDigits(), crypto);
    if (access_control::hasPhcPrefix(file)) {
        FUZZ_CHECK(!check.legacyForm);
        const bool parses = access_control::parsePasswordHash(file).has_value();
        FUZZ_CHECK(parses == (check.verdict != PasswordVerdict::Damaged));
        return;
    }
    FUZZ_CHECK(check.legacyForm);
    const bool damaged = file.empty() || file.size() > access_control::kMaxScrambledLength;
    FUZZ_CHECK(damaged == (check.verdict == PasswordVerdict::Damaged));
    if (!damaged && file.size() != access_control::legacyCandidate(entry).size())
        FUZZ_CHECK(check.verdict == PasswordVerdict::Wrong);
}

// What the password is, as each form compares it.
bool sameHashedPassword(std::u16string_view a, std::u16string_view b) {
    return bytesOf(access_control::hashedPasswordBytes(a)) == bytesOf(access_control::hashedPasswordBytes(b));
}

void checkMadeFiles(std::u16string_view entry, sys::Crypto& crypto) {
    const std::string made = access_control::makePasswordFile(entry, crypto, access_control::kMinIterations);
    FUZZ_CHECK(access_control::parsePasswordHash(made).has_value());
    const access_control::PasswordFileCheck own = access_control::checkPasswordFile(made, entry, keyDigits(), crypto);
    FUZZ_CHECK(own.verdict == PasswordVerdict::Accepted && !own.legacyForm);

    // Another entry: one unit more, which changes the password unless the
    // entry is already past the counted length.
    const std::u16string other = std::u16string(entry) + u'x';
    const PasswordVerdict otherVerdict = access_control::checkPasswordFile(made, other, keyDigits(), crypto).verdict;
    FUZZ_CHECK((otherVerdict == PasswordVerdict::Accepted) == sameHashedPassword(entry, other));

    // The legacy form of the same entry.
    const access_control::SecretBytes candidate = access_control::legacyCandidate(entry);
    // Character by character, it is the start of the entry's whole encoding.
    const std::string encoded = sys::cp1251::encode(entry);
    FUZZ_CHECK(bytesOf(candidate) == encoded.substr(0, access_control::kMaxScrambledLength));
    if (candidate.size() == 0) return;
    std::string legacy = bytesOf(candidate);
    access_control::scramblePassword(keyDigits(), reinterpret_cast<unsigned char*>(legacy.data()), legacy.size());
    if (access_control::hasPhcPrefix(legacy)) return;  // a scrambled file that happens to read as a hash line
    const access_control::PasswordFileCheck legacyCheck =
        access_control::checkPasswordFile(legacy, entry, keyDigits(), crypto);
    FUZZ_CHECK(legacyCheck.verdict == PasswordVerdict::Accepted && legacyCheck.legacyForm);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t entryBytes = std::min<std::size_t>(data[0], size - 1);
    const std::u16string entry = fuzz::asUnits(fuzz::asChars(data + 1, entryBytes));
    const std::string_view file = fuzz::asChars(data + 1 + entryBytes, size - 1 - entryBytes);

    OneRoundCrypto crypto;
    checkAnyFile(file, entry, crypto);
    checkMadeFiles(entry, crypto);
    return 0;
}
