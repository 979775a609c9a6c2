#include "sys/cp1251.h"

#include <algorithm>
#include <array>
#include <cstddef>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace sys::cp1251 {
namespace {

// Bytes 0x80 to 0xFF. 0x98 has no character in the code page; like Windows, it
// maps to U+0098 so that every byte value survives a decode and encode.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};

// The byte for every UTF-16 code unit: '?' for a unit the code page lacks, so
// that a '?' byte from anything but '?' itself marks a lost character.
struct EncodeTable {
    std::array<unsigned char, 0x10000> bytes{};
    EncodeTable() {
        bytes.fill('?');
        for (unsigned b = 0; b < 0x80; ++b) bytes[b] = static_cast<unsigned char>(b);
        for (unsigned i = 0; i < kHighHalf.size(); ++i) bytes[kHighHalf[i]] = static_cast<unsigned char>(0x80 + i);
    }
};

const EncodeTable& encodeTable() {
    static const EncodeTable table;
    return table;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// ASCII and the basic Cyrillic letters (А to я, bytes 0xC0 to 0xFF), which
// make up nearly all of a Russian user's paths, are narrowed kRun units at a
// time where the processor has SSE2; everything else, and everything on other
// processors, goes through the table, which gives the same bytes.
constexpr std::size_t kRun = 16;

#if defined(__SSE2__) || defined(_M_X64)
constexpr bool kHasPlainRuns = true;

// The 8 units' bytes, and in `plain` all ones for each unit that is ASCII or a
// basic Cyrillic letter.
__m128i narrowPlainUnits(__m128i units, __m128i& plain) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
    const __m128i fromA = _mm_sub_epi16(units, _mm_set1_epi16(0x0410));
    const __m128i cyrillic = _mm_cmpeq_epi16(_mm_and_si128(fromA, _mm_set1_epi16(static_cast<short>(0xFFC0))), zero);
    plain = _mm_or_si128(ascii, cyrillic);
    // U+0410 to U+044F are bytes 0xC0 to 0xFF: 0x350 below.
    return _mm_sub_epi16(units, _mm_and_si128(cyrillic, _mm_set1_epi16(0x0350)));
}

// Narrows the kRun units at `units` into `out` when all of them are plain.
bool narrowPlainRun(const char16_t* units, char* out) {
    __m128i lowPlain;
    __m128i highPlain;
    const __m128i low = narrowPlainUnits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units)), lowPlain);
    const __m128i high =
        narrowPlainUnits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + kRun / 2)), highPlain);
    if (_mm_movemask_epi8(_mm_and_si128(lowPlain, highPlain)) != 0xFFFF) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
    return true;
}
#else
constexpr bool kHasPlainRuns = false;

bool narrowPlainRun(const char16_t*, char*) { return false; }
#endif

// Encodes the kRun units at `units` into `out` through the table. False when
// one of them has no byte: the caller encodes them again one by one, for a
// surrogate pair gives one '?' for its two units.
bool encodeTableRun(const EncodeTable& table, const char16_t* units, char* out) {
    bool lost = false;
    for (std::size_t k = 0; k < kRun; ++k) {
        const char16_t c = units[k];
        const unsigned char b = table.bytes[c];
        out[k] = static_cast<char>(b);
        lost |= b == '?' && c != u'?';
    }
    return !lost;
}

// Encodes one character at text[i]; advances i past it.
char encodeCharacter(const EncodeTable& table, std::u16string_view text, std::size_t& i, bool& exact) {
    const char16_t c = text[i++];
    const unsigned char b = table.bytes[c];
    if (b != '?' || c == u'?') return static_cast<char>(b);
    exact = false;
    // A surrogate pair is one character outside the code page: one '?'.
    if (isHighSurrogate(c) && i < text.size() && isLowSurrogate(text[i])) ++i;
    return '?';
}

// Encodes text[i..] into out until out has kRun bytes of room or fewer, or
// the text ends; advances i, returns the bytes written.
std::size_t encodeSome(std::u16string_view text, std::size_t& i, char* out, std::size_t room, bool& exact) {
    const EncodeTable& table = encodeTable();
    std::size_t n = 0;
    while (i < text.size() && room - n > kRun) {
        if (text.size() - i >= kRun) {
            const bool done = (kHasPlainRuns && narrowPlainRun(text.data() + i, out + n)) ||
                              encodeTableRun(table, text.data() + i, out + n);
            if (done) {
                i += kRun;
                n += kRun;
                continue;
            }
        }
        const std::size_t end = std::min(text.size(), i + kRun);
        while (i < end) out[n++] = encodeCharacter(table, text, i, exact);
    }
    return n;
}

}  // namespace

std::size_t encodeInto(std::u16string_view text, char* out, bool& exact) {
    const EncodeTable& table = encodeTable();
    const char16_t* units = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    std::size_t n = 0;
    while (size - i >= kRun) {
        if ((kHasPlainRuns && narrowPlainRun(units + i, out + n)) || encodeTableRun(table, units + i, out + n)) {
            i += kRun;
            n += kRun;
            continue;
        }
        const std::size_t end = i + kRun;
        while (i < end) out[n++] = encodeCharacter(table, text, i, exact);
    }
    // The last units: while every unit so far had a byte of its own, each
    // byte stands where its unit stands, and a plain run that ends with the
    // text writes the bytes before them again, the same.
    if (i < size && n == i && size >= kRun && narrowPlainRun(units + size - kRun, out + size - kRun)) return size;
    while (i < size) out[n++] = encodeCharacter(table, text, i, exact);
    return n;
}

bool appendEncoded(std::u16string_view text, std::string& out) {
    // Through a small buffer on the stack: the output is written once, never
    // zero-filled first.
    char chunk[1024];
    bool exact = true;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = encodeSome(text, i, chunk, sizeof chunk, exact);
        out.append(chunk, n);
    }
    return exact;
}

std::string encode(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    appendEncoded(text, out);
    return out;
}

char encodeNext(std::u16string_view text, std::size_t& i) {
    bool exact = true;
    return encodeCharacter(encodeTable(), text, i, exact);
}

void decodeInto(std::string_view bytes, char16_t* out) {
    const std::size_t size = bytes.size();
    const char* const in = bytes.data();
    std::size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Sixteen ASCII bytes at a time: nearly all of a path.
    const __m128i zero = _mm_setzero_si128();
    while (size - i >= kRun) {
        const __m128i run = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(run) != 0) {
            for (const std::size_t end = i + kRun; i < end; ++i) {
                const auto b = static_cast<unsigned char>(in[i]);
                out[i] = b < 0x80 ? static_cast<char16_t>(b) : kHighHalf[b - 0x80];
            }
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(run, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + kRun / 2), _mm_unpackhi_epi8(run, zero));
        i += kRun;
    }
#endif
    for (; i < size; ++i) {
        const auto b = static_cast<unsigned char>(in[i]);
        out[i] = b < 0x80 ? static_cast<char16_t>(b) : kHighHalf[b - 0x80];
    }
}

std::u16string decode(std::string_view bytes) {
    std::u16string out;
    out.resize(bytes.size());
    decodeInto(bytes, out.data());
    return out;
}

bool roundTrips(std::u16string_view text) {
    const auto& table = encodeTable().bytes;
    for (char16_t c : text)
        if (table[c] == '?' && c != u'?') return false;
    return true;
}

}  // namespace sys::cp1251
