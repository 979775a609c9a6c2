/*
 * Turns bytes into base64 characters and back. The encoder packs three bytes at a time into a
 * 24-bit group and cuts it into four sextets, with a shorter tail for one or two bytes left. The
 * decoder runs characters through sextetOf into a small bit buffer and refuses text the encoder
 * could not have produced.
 */
#include "access_control/base64.h"

#include <cstdint>

namespace access_control {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

int sextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return kNotInAlphabet;
}

}  // namespace

std::string encodeBase64Unpadded(std::span<const unsigned char> bytes) {
    std::string out;
    // 4n/3 rounded up: 16 bytes need 22 characters, 32 need 43.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
    } else if (rest == 2) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
    }
    return out;
}

std::optional<std::vector<unsigned char>> decodeBase64Unpadded(std::string_view text) {
    // A lone last character carries six bits, too few for a byte. The test for leftover bits would
    // let it through when it is 'A'.
    if (text.size() % 4 == 1) return std::nullopt;
    std::vector<unsigned char> out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t accumulator = 0;
    int bits = 0;
    for (const char c : text) {
        const int sextet = sextetOf(c);
        if (sextet == kNotInAlphabet) return std::nullopt;
        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((accumulator >> bits) & 0xFF));
            // Keeps just the bits not yet written out, so the final test sees leftovers alone:
            // "QQ" gives 0x41 with 0000 left, while "QR" leaves 0001 and is refused.
            accumulator &= (1u << bits) - 1;
        }
    }
    // Leftover bits must be zero, so that every byte string has one spelling.
    if (accumulator != 0) return std::nullopt;
    return out;
}

}  // namespace access_control
