#include "storage/list_file_format.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <thread>

#include "storage/line_breaks.h"
#include "sys/bounded_workers.h"
#include "sys/cp1251.h"

namespace storage {

std::vector<std::string_view> listTextBlocks(std::string_view text) {
    std::vector<std::string_view> blocks;
    blocks.reserve(text.size() / kListBlockSize + 1);
    // Strictly greater, so a text of exactly 12288 bytes is one block with no empty one after it.
    while (text.size() > kListBlockSize) {
        blocks.push_back(text.substr(0, kListBlockSize));
        text.remove_prefix(kListBlockSize);
    }
    if (!text.empty()) blocks.push_back(text);
    return blocks;
}

namespace {

std::size_t encodedSize(const std::vector<std::u16string>& lines) {
    std::size_t size = 0;
    // One byte for each UTF-16 unit and two for CR LF. This only sizes reservations.
    for (const std::u16string& line : lines) size += line.size() + 2;
    return size;
}

bool appendListText(const std::vector<std::u16string>& lines, std::string& out) {
    bool exact = true;
    for (const std::u16string& line : lines) {
        // The call stands left of && so that it still runs once exact is false; the other way
        // round, later lines would lose their text.
        exact = sys::cp1251::appendEncoded(line, out) && exact;
        out += "\r\n";
    }
    return exact;
}

void appendHeader(std::int32_t width, std::string& out) {
    // Unsigned, so that a negative width shifts as plain bits: 300 becomes 2C 01 00 00, and -1
    // becomes FF FF FF FF.
    const auto word = static_cast<std::uint32_t>(width);
    for (std::size_t i = 0; i < kListHeaderSize; ++i) out.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
}

}  // namespace

std::string encodeListText(const std::vector<std::u16string>& lines) {
    std::string text;
    text.reserve(encodedSize(lines));
    appendListText(lines, text);
    return text;
}

std::string encodeListFile(std::int32_t width, std::string_view text) {
    std::string bytes;
    bytes.reserve(kListHeaderSize + text.size());
    appendHeader(width, bytes);
    for (std::string_view block : listTextBlocks(text)) bytes.append(block);
    return bytes;
}

EncodedListFile encodeListFile(std::int32_t width, const sys::LineStore& lines) {
    EncodedListFile file;
    file.exact = encodeListFileInto(width, lines, file.bytes);
    return file;
}

std::optional<ListFileContent> decodeListFile(std::string_view bytes) {
    // A list without lines encodes to the bare header, so it too comes back as nothing.
    if (bytes.size() <= kListHeaderSize) return std::nullopt;
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < kListHeaderSize; ++i)
        word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    // The text is a view into bytes, which the caller must keep alive while using it.
    return ListFileContent{static_cast<std::int32_t>(word), bytes.substr(kListHeaderSize)};
}

std::u16string decodeListText(std::string_view text) {
    std::u16string decoded;
    decoded.reserve(text.size());
    for (std::string_view block : listTextBlocks(text)) decoded += sys::cp1251::decode(block);
    std::erase(decoded, u'\0');
    return decoded;
}

namespace {

// A text this long is decoded in pieces side by side.
constexpr std::size_t kBytesPerPiece = std::size_t{128} << 10;

// The text cut into up to `count` pieces, each cut just after an LF, which
// always ends a line (a CR before it ends the same line).
std::vector<std::string_view> piecesAtLineEnds(std::string_view text, std::size_t count) {
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < count) {
        // Aims at equal shares of what is left: 3,000,000 bytes for 3 pieces are searched from
        // 1,000,000 on, then the remainder from its half.
        const std::size_t cut = text.find('\n', text.size() / (count - pieces.size()));
        // A cut at the very end would leave an empty last piece.
        if (cut == std::string_view::npos || cut + 1 == text.size()) break;
        pieces.push_back(text.substr(0, cut + 1));
        text.remove_prefix(cut + 1);
    }
    pieces.push_back(text);
    return pieces;
}

// The lines of a text that holds no NUL. Every byte is one unit, so the
// whole text is decoded as it stands, breaks and all, and each line is the
// span of its bytes.
sys::LineStore decodeListLinesWithoutNuls(std::string_view text) {
    // Asked once: the system reads a file to answer.
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::vector<std::string_view> pieces =
        piecesAtLineEnds(text, std::clamp<std::size_t>(text.size() / kBytesPerPiece, 1, cores));
    auto units = std::make_unique_for_overwrite<char16_t[]>(text.size());
    std::vector<std::vector<sys::LineStore::Span>> pieceSpans(pieces.size());
    sys::runBounded(pieces.size(), pieces.size(), [&](std::size_t piece) {
        const std::string_view bytes = pieces[piece];
        const auto offset = static_cast<std::size_t>(bytes.data() - text.data());
        sys::cp1251::decodeInto(bytes, units.get() + offset);
        std::vector<sys::LineStore::Span>& spans = pieceSpans[piece];
        spans.reserve(bytes.size() / 64 + 1);
        forEachLine(bytes, [&](std::size_t start, std::size_t end) {
            spans.push_back({static_cast<std::uint32_t>(offset + start), static_cast<std::uint32_t>(end - start)});
        });
    });
    std::size_t count = 0;
    for (const auto& spans : pieceSpans) count += spans.size();
    std::vector<sys::LineStore::Span> spans;
    spans.reserve(count);
    for (const auto& piece : pieceSpans) spans.insert(spans.end(), piece.begin(), piece.end());
    return sys::LineStore(std::move(units), text.size(), std::move(spans));
}

}  // namespace

sys::LineStore decodeListLines(std::string_view text) {
    if (text.size() > kMaxListFileBytes) throw std::length_error("list too long");
    if (text.find('\0') == std::string_view::npos) return decodeListLinesWithoutNuls(text);
    // Only a damaged file holds a NUL: its text is copied once without them,
    // so that a NUL between CR and LF leaves one break, as in the whole text.
    std::string withoutNuls(text);
    std::erase(withoutNuls, '\0');
    return decodeListLinesWithoutNuls(withoutNuls);
}

}  // namespace storage
