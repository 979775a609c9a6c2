// The save's encoding of the lines straight into the list file's bytes.
#include <algorithm>
#include <cstring>
#include <thread>

#include "storage/list_file_format.h"
#include "sys/bounded_workers.h"
#include "sys/cp1251.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace storage {
namespace {

// A list this long is encoded in pieces side by side: most of the time goes
// to reading the lines from wherever they lie in memory, which each core
// does on its own. About a megabyte of text a piece.
constexpr std::size_t kLinesPerPiece = 16384;

// A run of lines, and where its bytes begin while every character before
// it has a byte of its own.
struct Piece {
    std::size_t firstLine = 0;
    std::size_t endLine = 0;
    std::size_t at = 0;
    std::size_t written = 0;
    bool exact = true;
};

// The lines in `count` runs of about as many lines, each placed after the
// most the runs before it can take; `most` becomes the most all of them take.
std::vector<Piece> piecesOf(const sys::LineStore& lines, std::size_t count, std::size_t& most) {
    std::vector<Piece> pieces(count);
    std::size_t at = kListHeaderSize;
    for (std::size_t p = 0; p < count; ++p) {
        Piece& piece = pieces[p];
        piece.firstLine = lines.size() * p / count;
        piece.endLine = lines.size() * (p + 1) / count;
        piece.at = at;
        for (std::size_t i = piece.firstLine; i < piece.endLine; ++i) at += lines[i].size() + 2;
    }
    most = at;
    return pieces;
}

// How many bytes are 0x0D or below: the controls among which are NUL, CR and LF.
std::size_t lowControlBytes(const char* bytes, std::size_t size) {
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i highest = _mm_set1_epi8(0x0D);
    const __m128i zero = _mm_setzero_si128();
    while (size - i >= 16) {
        // Sixteen counts a byte each, added up before any can pass 255.
        __m128i counts = zero;
        for (int round = 0; round < 255 && size - i >= 16; ++round, i += 16) {
            const __m128i run = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_min_epu8(run, highest), run));
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < size; ++i) count += static_cast<unsigned char>(bytes[i]) <= 0x0D ? 1 : 0;
    return count;
}

bool holdsABreakOrANul(std::u16string_view line) {
    return std::any_of(line.begin(), line.end(), [](char16_t c) { return c == u'\0' || c == u'\r' || c == u'\n'; });
}

void encodePiece(const sys::LineStore& lines, char* out, Piece& piece) {
    std::size_t at = piece.at;
    for (std::size_t i = piece.firstLine; i < piece.endLine; ++i) {
        at += sys::cp1251::encodeInto(lines[i], out + at, piece.exact);
        out[at++] = '\r';
        out[at++] = '\n';
    }
    piece.written = at - piece.at;
    // Read back, a line with a NUL, a CR or an LF in it is not that line.
    // Each line's own break is two such bytes; a path holds none of them,
    // so more are rare, and only then are the lines looked at one by one.
    const std::size_t breaks = 2 * (piece.endLine - piece.firstLine);
    if (piece.exact && lowControlBytes(out + piece.at, piece.written) != breaks)
        for (std::size_t i = piece.firstLine; i < piece.endLine && piece.exact; ++i)
            if (holdsABreakOrANul(lines[i])) piece.exact = false;
}

}  // namespace

bool encodeListFileInto(std::int32_t width, const sys::LineStore& lines, std::string& bytes) {
    // Asked once: the system reads a file to answer.
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t count = std::clamp<std::size_t>(lines.size() / kLinesPerPiece, 1, cores);
    std::size_t most = 0;
    std::vector<Piece> pieces = piecesOf(lines, count, most);
    // Sized for the most the lines can take, then cut to what they took; the
    // storage is filled where the old bytes end only. The blocks leave no
    // mark in the file: the text goes in whole.
    bytes.resize(most);
    char* const out = bytes.data();
    const std::string header = encodeListFile(width, std::string_view());
    std::memcpy(out, header.data(), kListHeaderSize);
    sys::runBounded(count, count, [&](std::size_t p) { encodePiece(lines, out, pieces[p]); });

    // A character that had no byte of its own may have taken two units and
    // left one byte: each piece closes up to the one before.
    std::size_t at = kListHeaderSize;
    bool exact = true;
    for (const Piece& piece : pieces) {
        if (piece.at != at) std::memmove(out + at, out + piece.at, piece.written);
        at += piece.written;
        exact = exact && piece.exact;
    }
    bytes.resize(at);
    return exact;
}

}  // namespace storage
