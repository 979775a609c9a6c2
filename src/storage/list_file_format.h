#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The list file's bytes: a signed 32-bit little-endian width, then the list
// text in Windows-1251. The text passes between file and memory in blocks of
// a fixed size; the blocks leave no mark in the file.
namespace storage {

inline constexpr std::size_t kListHeaderSize = 4;
inline constexpr std::size_t kListBlockSize = 12288;

// The text cut into its blocks, in order: whole blocks while more than one
// block remains, then the rest (1 to kListBlockSize bytes). None for no text.
std::vector<std::string_view> ListTextBlocks(std::string_view text);

// The whole file: the width header, then the text block by block.
std::string EncodeListFile(std::int32_t width, std::string_view text);

struct DecodedListFile {
    std::int32_t width = 0;
    std::string text;  // everything after the header
};

// Nothing for a file of kListHeaderSize bytes or fewer: such a file holds no list.
std::optional<DecodedListFile> DecodeListFile(std::string_view bytes);

}  // namespace storage
