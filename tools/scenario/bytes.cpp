/*
 * Converts between raw bytes, hex text and list files, and moves whole files between disk and
 * memory. The converters work on strings in memory, so a step pairs one of them with readWholeFile
 * or writeWholeFile. Malformed hex or list data ends in failStep, so a caller gets a complete
 * result or none.
 */
#include "scenario/bytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/host.h"
#include "scenario/step_failure.h"
#include "sys/cp1251.h"
#include "sys/unicode.h"

namespace scenario {
namespace {

// Gives -1 for a character that is no hex digit; the caller has to test for it before using the
// value.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string bytesFromHex(std::string_view hex) {
    std::string bytes;
    int high = -1;
    for (char c : hex) {
        // Blanks are skipped digit by digit, not pair by pair, so "4 1" and "41" both give the
        // byte 0x41.
        if (c == ' ' || c == '\t') continue;
        const int value = hexValue(c);
        if (value < 0) failStep("expected hex digits, found " + quote(hex));
        if (high < 0) {
            high = value;
            continue;
        }
        bytes += static_cast<char>(high * 16 + value);
        high = -1;
    }
    // A first digit still waiting for its partner means an odd count, as after "41 4".
    if (high >= 0) failStep("odd number of hex digits in " + quote(hex));
    return bytes;
}

std::string hexFromBytes(std::string_view bytes) {
    static const char* const kDigits = "0123456789ABCDEF";
    std::string hex;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Where char is signed, a byte such as 0xE9 would be negative and index outside kDigits
        // without this cast.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (i) hex += ' ';
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

std::string encodeListFile(std::int64_t width, const std::vector<std::string>& utf8Lines) {
    // A negative width becomes its two's complement: -1 is stored as FF FF FF FF, and
    // decodeListFile reads it back as -1.
    const auto word = static_cast<std::uint32_t>(width);
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((word >> shift) & 0xFF);
    for (const std::string& line : utf8Lines) bytes += sys::cp1251::encode(sys::utf8ToUtf16(line)) + "\r\n";
    return bytes;
}

DecodedListFile decodeListFile(std::string_view bytes) {
    if (bytes.size() < 4) failStep("expected a list file, found " + std::to_string(bytes.size()) + " bytes");
    DecodedListFile file;
    std::uint32_t word = 0;
    // Assembling by shifts gives the same result on any host byte order; the unsigned char cast
    // stops sign extension from filling the higher bytes.
    for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    file.width = static_cast<std::int32_t>(word);
    std::string_view rest = bytes.substr(4);
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        // The last line needs its CR LF too. Four bytes alone are a file of no lines, and CR LF
        // directly after the width is one empty line.
        if (end == std::string_view::npos)
            failStep("expected every list file line to end in CR LF, found " + quote(sys::cp1251::decode(rest)));
        file.lines.push_back(sys::utf16ToUtf8(sys::cp1251::decode(rest.substr(0, end))));
        rest.remove_prefix(end + 2);
    }
    return file;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(support::diskPath(path), std::ios::binary);
    if (!in) failStep("expected the file " + quote(path) + ", found none");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target = support::diskPath(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also sees an error that only shows up then.
    out.close();
    if (!out) failStep("cannot write " + quote(path));
}

}  // namespace scenario
