#include "sys/posix/dos_attrib.h"

#include <cstdint>
#include <cstdio>

namespace sys::posix {
namespace {

std::optional<unsigned> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// "0x" and one to eight hex digits, nothing else.
std::optional<AttributeWord> parseHex(std::string_view text) {
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    AttributeWord word = 0;
    for (char c : text.substr(2)) {
        const std::optional<unsigned> digit = hexDigit(c);
        if (!digit) return std::nullopt;
        word = (word << 4) | *digit;
    }
    return word;
}

std::uint32_t readLittleEndian(std::string_view bytes, std::size_t offset, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Samba's blob: the hex text and its NUL, a u16 version and a u16 level (the
// same number again), then the version's record, aligned to four bytes, whose
// second u32 is the attribute word in versions 4 and 5.
std::optional<AttributeWord> decodeBlob(std::string_view bytes, std::size_t textEnd) {
    const std::size_t versionAt = textEnd + 1;
    if (bytes.size() < versionAt + 4) return std::nullopt;
    const std::uint32_t version = readLittleEndian(bytes, versionAt, 2);
    const std::uint32_t level = readLittleEndian(bytes, versionAt + 2, 2);
    if (level != version) return std::nullopt;
    if (version >= 1 && version <= 3) return parseHex(bytes.substr(0, textEnd));
    if (version != 4 && version != 5) return std::nullopt;
    const std::size_t recordAt = (versionAt + 4 + 3) / 4 * 4;
    const std::size_t wordAt = recordAt + 4;
    if (bytes.size() < wordAt + 4) return std::nullopt;
    return readLittleEndian(bytes, wordAt, 4);
}

}  // namespace

std::string encodeDosAttrib(AttributeWord word) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(word));
    return std::string(text, static_cast<std::size_t>(length));
}

std::optional<AttributeWord> decodeDosAttrib(std::string_view bytes) {
    const std::size_t textEnd = bytes.find('\0');
    if (textEnd == std::string_view::npos) return parseHex(bytes);
    if (textEnd + 1 == bytes.size()) return parseHex(bytes.substr(0, textEnd));
    return decodeBlob(bytes, textEnd);
}

}  // namespace sys::posix
