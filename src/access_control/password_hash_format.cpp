/*
 * Writes a password hash record as one line of text and reads it back strictly. parsePasswordHash
 * peels the line from the left, prefix, count, then salt, with takeField shortening the rest, and
 * what remains is the hash. The first part that does not fit ends the parse with nothing, so a
 * record that comes back has its count in range and both lengths right.
 */
#include "access_control/password_hash_format.h"

#include "access_control/base64.h"

namespace access_control {

namespace {

constexpr std::string_view kIterationsKey = "i=";
constexpr std::size_t kMaxIterationDigits = 8;  // kMaxIterations has 8

// A plain decimal count without sign or leading zero.
std::optional<unsigned> parseCount(std::string_view digits) {
    // At most 99999999, so the sum built below fits a 32-bit unsigned.
    if (digits.empty() || digits.size() > kMaxIterationDigits) return std::nullopt;
    // Refuses "01000", so a count has one spelling; a single "0" passes here and falls to the
    // caller's range check.
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    unsigned value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// Splits off the text before the next '$' and the '$' itself.
std::optional<std::string_view> takeField(std::string_view& rest) {
    // From "i=1000$salt$hash" this returns "i=1000" and leaves "salt$hash"; without a '$' the rest
    // stays untouched.
    const std::size_t dollar = rest.find('$');
    if (dollar == std::string_view::npos) return std::nullopt;
    const std::string_view field = rest.substr(0, dollar);
    rest.remove_prefix(dollar + 1);
    return field;
}

}  // namespace

bool hasPhcPrefix(std::string_view fileBytes) { return fileBytes.starts_with(kPhcPrefix); }

std::string formatPasswordHash(const PasswordHashRecord& record) {
    return std::string(kPhcPrefix) + std::string(kIterationsKey) + std::to_string(record.iterations) + "$" +
           encodeBase64Unpadded(record.salt) + "$" + encodeBase64Unpadded(record.hash);
}

std::optional<PasswordHashRecord> parsePasswordHash(std::string_view fileBytes) {
    if (!hasPhcPrefix(fileBytes)) return std::nullopt;
    std::string_view rest = fileBytes.substr(kPhcPrefix.size());

    const auto parameters = takeField(rest);
    if (!parameters || !parameters->starts_with(kIterationsKey)) return std::nullopt;
    const auto iterations = parseCount(parameters->substr(kIterationsKey.size()));
    if (!iterations || *iterations < kMinIterations || *iterations > kMaxIterations) return std::nullopt;

    const auto saltText = takeField(rest);
    if (!saltText) return std::nullopt;
    // The hash runs to the end: a further '$' or any trailing byte fails to decode.
    auto salt = decodeBase64Unpadded(*saltText);
    auto hash = decodeBase64Unpadded(rest);
    // The decoder takes other lengths too, so the sizes are tested here: 16 bytes come from 22
    // characters, 32 from 43.
    if (!salt || salt->size() != kSaltLength) return std::nullopt;
    if (!hash || hash->size() != kHashLength) return std::nullopt;
    return PasswordHashRecord{*iterations, std::move(*salt), std::move(*hash)};
}

}  // namespace access_control
