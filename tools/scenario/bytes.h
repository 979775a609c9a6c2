#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Byte-level helpers of the disk steps: hex text, list files.
namespace scenario {

// Hex digits with optional spaces to bytes; throws ScenarioError (line 0) on
// anything else or an odd number of digits.
std::string bytesFromHex(std::string_view hex);
// Upper-case hex, a space between bytes.
std::string hexFromBytes(std::string_view bytes);

// A list file: the width as signed 32-bit little-endian, then each line in
// Windows-1251 followed by CR LF.
std::string encodeListFile(std::int64_t width, const std::vector<std::string>& utf8Lines);

struct DecodedListFile {
    std::int32_t width = 0;
    std::vector<std::string> lines;  // UTF-8
};
// Throws ScenarioError (line 0) when the bytes are not such a file.
DecodedListFile decodeListFile(std::string_view bytes);

// The whole file, or throws ScenarioError naming it.
std::string readWholeFile(const std::string& path);
// Creates or truncates the file, making its parent folders.
void writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace scenario
