/*
 * Expands a 100-digit key to 600 digit values and flips bits of a buffer with them. Since a second
 * identical XOR undoes the first, one function both scrambles and unscrambles, given the same key
 * and length.
 */
#include "access_control/scrambler.h"

#include <stdexcept>

namespace access_control {

namespace {
constexpr int kPasses = 5;
constexpr std::uint8_t kHighestBit = 7;
}  // namespace

KeyDigits buildKeyDigits(std::string_view scrambleKey) {
    if (scrambleKey.size() != kScrambleKeyLength) throw std::invalid_argument("scramble key must be 100 digits");
    KeyDigits digits{};
    for (std::size_t j = 0; j < digits.size(); ++j) {
        const char c = scrambleKey[j % kScrambleKeyLength];
        if (c < '0' || c > '9') throw std::invalid_argument("scramble key must be 100 digits");
        digits[j] = static_cast<std::uint8_t>(c - '0');
    }
    return digits;
}

void scramblePassword(const KeyDigits& keyDigits, unsigned char* buffer, std::size_t n) {
    if (n < 1 || n > kMaxScrambledLength) throw std::invalid_argument("scramble length out of range");
    // With n = 3 the second pass starts at digit 3, not 0. The largest n, 100, uses digits 0 to
    // 499, inside the 600.
    std::size_t k = 0;  // runs on across the passes, never reset
    for (int pass = 0; pass < kPasses; ++pass) {
        for (std::size_t i = 0; i < n; ++i, ++k) {
            const std::uint8_t d = keyDigits[k];
            if (d <= kHighestBit) buffer[i] = static_cast<unsigned char>(buffer[i] ^ (1u << d));
        }
    }
}

}  // namespace access_control
