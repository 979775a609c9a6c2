// The hash line of a password file: a line that parses has sane parameters and
// is the one spelling of them, so formatting gives it back byte for byte; a
// record made from any bytes formats to a line that parses back to it.
#include <algorithm>

#include "access_control/password_hash_format.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line = fuzz::asChars(data, size);
    if (const auto record = access_control::parsePasswordHash(line)) {
        FUZZ_CHECK(access_control::hasPhcPrefix(line));
        FUZZ_CHECK(record->iterations >= access_control::kMinIterations &&
                   record->iterations <= access_control::kMaxIterations);
        FUZZ_CHECK(record->salt.size() == access_control::kSaltLength);
        FUZZ_CHECK(record->hash.size() == access_control::kHashLength);
        FUZZ_CHECK(access_control::formatPasswordHash(*record) == line);
    }

    // Salt, hash and an iteration count in range, taken from the input.
    constexpr std::size_t kNeeded = access_control::kSaltLength + access_control::kHashLength + 4;
    if (size < kNeeded) return 0;
    access_control::PasswordHashRecord made;
    made.salt.assign(data, data + access_control::kSaltLength);
    made.hash.assign(data + access_control::kSaltLength,
                     data + access_control::kSaltLength + access_control::kHashLength);
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i) word = (word << 8) | data[kNeeded - 4 + i];
    made.iterations =
        access_control::kMinIterations + word % (access_control::kMaxIterations - access_control::kMinIterations + 1);
    const std::string formatted = access_control::formatPasswordHash(made);
    const auto parsed = access_control::parsePasswordHash(formatted);
    FUZZ_CHECK(parsed && parsed->iterations == made.iterations && parsed->salt == made.salt &&
               parsed->hash == made.hash);
    // Anything more after the line makes it no hash line.
    FUZZ_CHECK(!access_control::parsePasswordHash(formatted + std::string(line.substr(0, 1))) || line.empty());
    return 0;
}
