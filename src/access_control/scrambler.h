#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The scrambler of legacy password files: a keyed, self-inverse bit-flip
// transform. It hides nothing from anyone who has the program; it is kept only
// so that password files written before salted hashes can still be read.
namespace access_control {

inline constexpr std::size_t kScrambleKeyLength = 100;
inline constexpr std::size_t kMaxScrambledLength = 100;

// The key written six times over, as digit values (0..9).
using KeyDigits = std::array<std::uint8_t, 6 * kScrambleKeyLength>;

// Throws std::invalid_argument unless the key is exactly 100 decimal digits.
KeyDigits buildKeyDigits(std::string_view scrambleKey);

// Transforms buffer[0..n) in place, 1 <= n <= 100: five passes, each flipping
// in byte i the bit that the next key digit names (digits 8 and 9 flip none but
// still use up their place). Applying it twice with the same n restores the
// input. Throws std::invalid_argument for n outside 1..100.
void scramblePassword(const KeyDigits& keyDigits, unsigned char* buffer, std::size_t n);

}  // namespace access_control
