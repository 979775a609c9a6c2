#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/line_store.h"

// The list file's bytes: a signed 32-bit little-endian width, then the list
// text in Windows-1251, every line followed by CR LF. The text passes between
// file and memory in blocks of a fixed size; the blocks leave no mark in the
// file.
namespace storage {

inline constexpr std::size_t kListHeaderSize = 4;
inline constexpr std::size_t kListBlockSize = 12288;
// A longer file is no list of ours, and reading it whole could exhaust memory.
inline constexpr std::size_t kMaxListFileBytes = std::size_t{256} << 20;

// The text cut into its blocks, in order: whole blocks while more than one
// block remains, then the rest (1 to kListBlockSize bytes). None for no text.
std::vector<std::string_view> listTextBlocks(std::string_view text);

// The lines in Windows-1251, each followed by CR LF.
std::string encodeListText(const std::vector<std::u16string>& lines);

// The whole file: the width header, then the text block by block.
std::string encodeListFile(std::int32_t width, std::string_view text);

struct EncodedListFile {
    std::string bytes;
    // The text reads back as exactly the lines: every character had a byte
    // of its own (otherwise some became '?'), and no line holds a NUL, a CR
    // or an LF.
    bool exact = true;
};

// The whole file for the lines: what encodeListFile gives for their
// encodeListText, encoded in one pass straight into the file's bytes.
EncodedListFile encodeListFile(std::int32_t width, const sys::LineStore& lines);
// The same into `bytes`, whose storage it reuses: a long list written again
// and again is encoded into memory it touched before. Returns whether the
// text reads back as exactly the lines (EncodedListFile::exact).
bool encodeListFileInto(std::int32_t width, const sys::LineStore& lines, std::string& bytes);

struct ListFileContent {
    std::int32_t width = 0;
    std::string_view text;  // everything after the header, inside the bytes decoded
};

// Nothing for a file of kListHeaderSize bytes or fewer: such a file holds no list.
std::optional<ListFileContent> decodeListFile(std::string_view bytes);

// The text as UTF-16, block by block, without its NULs: a NUL byte (a
// damaged file) is dropped, and every line around it stays.
std::u16string decodeListText(std::string_view text);

// The lines that splitListText finds in decodeListText's text, decoded
// straight from the bytes into one store: the login's way, which makes no
// string a line.
sys::LineStore decodeListLines(std::string_view text);

}  // namespace storage
