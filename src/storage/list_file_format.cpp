#include "storage/list_file_format.h"

namespace storage {

std::vector<std::string_view> ListTextBlocks(std::string_view text) {
    std::vector<std::string_view> blocks;
    blocks.reserve(text.size() / kListBlockSize + 1);
    while (text.size() > kListBlockSize) {
        blocks.push_back(text.substr(0, kListBlockSize));
        text.remove_prefix(kListBlockSize);
    }
    if (!text.empty()) blocks.push_back(text);
    return blocks;
}

std::string EncodeListFile(std::int32_t width, std::string_view text) {
    std::string bytes;
    bytes.reserve(kListHeaderSize + text.size());
    const auto word = static_cast<std::uint32_t>(width);
    for (std::size_t i = 0; i < kListHeaderSize; ++i) bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
    for (std::string_view block : ListTextBlocks(text)) bytes.append(block);
    return bytes;
}

std::optional<DecodedListFile> DecodeListFile(std::string_view bytes) {
    if (bytes.size() <= kListHeaderSize) return std::nullopt;
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < kListHeaderSize; ++i)
        word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    DecodedListFile decoded;
    decoded.width = static_cast<std::int32_t>(word);
    const std::string_view text = bytes.substr(kListHeaderSize);
    decoded.text.reserve(text.size());
    for (std::string_view block : ListTextBlocks(text)) decoded.text.append(block);
    return decoded;
}

}  // namespace storage
