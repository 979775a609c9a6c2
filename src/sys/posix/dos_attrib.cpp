#include "sys/posix/dos_attrib.h"

#include <cstdint>
#include <cstdio>

namespace sys::posix {
namespace {

// XATTR_DOSINFO_ATTRIB in the valid flags of versions 3 to 5.
constexpr std::uint32_t kAttribValid = 0x01;

// Where each version's structure keeps what we read and change, and how long
// its fixed part is. Version 2 ends in a NUL-terminated name after that part.
struct VersionLayout {
    bool hasValidFlags;  // valid flags at offset 0
    std::size_t attribAt;
    std::size_t fixedSize;
    bool endsInName;
};

// Versions 1 to 5 of xattr_DosInfo. NTTIME and udlong are 8 bytes aligned to 4,
// so no structure has inner padding.
constexpr VersionLayout kLayouts[] = {
    {false, 0, 4 + 4 + 8 + 8 + 8 + 8, false},         // 1: attrib, ea_size, size, alloc_size, create, change
    {false, 4, 4 + 4 + 4 + 8 + 8 + 8 + 8 + 8, true},  // 2: flags, attrib, ea_size, sizes, three times, name
    {true, 4, 4 + 4 + 4 + 8 + 8 + 8 + 8, false},      // 3: valid flags, attrib, ea_size, sizes, create, change
    {true, 4, 4 + 4 + 8 + 8, false},                  // 4: valid flags, attrib, itime, create
    {true, 4, 4 + 4 + 8, false},                      // 5: valid flags, attrib, create
};

std::size_t alignTo(std::size_t offset, std::size_t alignment) {
    return (offset + alignment - 1) / alignment * alignment;
}

std::uint32_t readLittleEndian(std::string_view bytes, std::size_t offset, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

void appendLittleEndian(std::string& out, std::uint32_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putLittleEndian(std::string& out, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::optional<unsigned> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// "0x" and one to eight hex digits, nothing else.
std::optional<AttributeWord> parseHex(std::string_view text) {
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    AttributeWord word = 0;
    for (char c : text.substr(2)) {
        const std::optional<unsigned> digit = hexDigit(c);
        if (!digit) return std::nullopt;
        word = (word << 4) | *digit;
    }
    return word;
}

// A binary record as NDR lays it out: the NUL-terminated string, padding to
// 2, the u16 version, the u16 union level (the same number), padding to 4,
// then the version's structure.
struct Record {
    unsigned version = 0;
    std::size_t infoAt = 0;
    const VersionLayout* layout = nullptr;
};

std::optional<Record> parseRecord(std::string_view bytes) {
    const std::size_t textEnd = bytes.find('\0');
    // No NUL, or nothing after it: the text form, not a record.
    if (textEnd == std::string_view::npos || textEnd + 1 == bytes.size()) return std::nullopt;
    const std::size_t versionAt = alignTo(textEnd + 1, 2);
    if (bytes.size() < versionAt + 4) return std::nullopt;
    const unsigned version = readLittleEndian(bytes, versionAt, 2);
    const unsigned level = readLittleEndian(bytes, versionAt + 2, 2);
    if (level != version || version < 1 || version > 5) return std::nullopt;

    Record record{version, alignTo(versionAt + 4, 4), &kLayouts[version - 1]};
    const std::size_t fixedEnd = record.infoAt + record.layout->fixedSize;
    if (bytes.size() < fixedEnd) return std::nullopt;
    if (record.layout->endsInName && bytes.find('\0', fixedEnd) == std::string_view::npos) return std::nullopt;
    return record;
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

    // With a record after it, the string is only a copy for old readers: the
    // structure holds the word, as Samba reads it.
    const std::optional<Record> record = parseRecord(bytes);
    if (!record) return std::nullopt;
    if (record->layout->hasValidFlags && (readLittleEndian(bytes, record->infoAt, 4) & kAttribValid) == 0)
        return std::nullopt;
    return readLittleEndian(bytes, record->infoAt + record->layout->attribAt, 4);
}

std::optional<std::string> rewriteDosAttribRecord(std::string_view bytes, AttributeWord word) {
    const std::optional<Record> record = parseRecord(bytes);
    if (!record) return std::nullopt;

    // Written as Samba writes the version: up to version 3 the string repeats
    // the word in hex (version 3 does so once the word is valid), from
    // version 4 on it is empty. Its length moves the structure, so the
    // padding is laid out afresh; the structure's bytes are copied as stored.
    std::string out = record->version <= 3 ? encodeDosAttrib(word) : std::string();
    out.push_back('\0');
    out.resize(alignTo(out.size(), 2), '\0');
    appendLittleEndian(out, record->version, 2);
    appendLittleEndian(out, record->version, 2);
    out.resize(alignTo(out.size(), 4), '\0');
    const std::size_t infoAt = out.size();
    out.append(bytes.substr(record->infoAt));

    putLittleEndian(out, infoAt + record->layout->attribAt, word);
    if (record->layout->hasValidFlags) putLittleEndian(out, infoAt, readLittleEndian(out, infoAt, 4) | kAttribValid);
    return out;
}

}  // namespace sys::posix
