/*
 * Converts between UTF-8 and UTF-16 by way of single code points. Towards UTF-16, a loop decodes
 * one sequence at a time, and its template argument decides whether an invalid one ends the
 * conversion or becomes U+FFFD. Towards UTF-8, the same walk over the units serves the measuring
 * and the writing, so the length counted first is exactly the number of bytes written after. The
 * writer checks no bound: its buffer must have been sized by that count.
 */
#include "sys/unicode.h"

namespace sys {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at bytes[i]; advances i. Nothing for an invalid one
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> decodeOne(std::string_view bytes, std::size_t& i) {
    // The lead byte is consumed even when it proves invalid, so the loop in convert moves on with
    // every call. The caller makes sure that i is within bytes.
    const auto lead = static_cast<unsigned char>(bytes[i++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        // The least value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
        // refused below as overlong.
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else
        return std::nullopt;
    for (int k = 0; k < extra; ++k) {
        if (i >= bytes.size()) return std::nullopt;
        const auto next = static_cast<unsigned char>(bytes[i]);
        // The offending byte is not consumed, but read afresh as a lead: E2 41 gives U+FFFD and
        // then "A".
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
        ++i;
    }
    // By now the whole sequence is consumed: ED A0 80, which decodes to 0xD800, gives one U+FFFD,
    // not three.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return value;
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // U+1F600 leaves 0xF600: its upper ten bits, 0x3D, make D83D and its lower ten, 0x200,
        // make DE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

template <bool Strict>
std::optional<std::u16string> convert(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: one to three bytes give one unit, four give two, and an invalid
    // sequence takes at least one byte for its one U+FFFD.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<char32_t> c = decodeOne(utf8, i);
        if (!c && Strict) return std::nullopt;
        appendUtf16(out, c.value_or(kReplacement));
    }
    return out;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Calls emit(codePoint) for each character, lone surrogates as U+FFFD.
template <class Emit>
void forEachCodePoint(std::u16string_view text, Emit emit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            emit(0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            // The low half went out with its pair; met again, it would count as a lone surrogate.
            ++i;
            continue;
        }
        emit(isHighSurrogate(c) || isLowSurrogate(c) ? kReplacement : char32_t{c});
    }
}

std::size_t utf8LengthOf(char32_t c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c < 0x10000) return 3;
    return 4;
}

}  // namespace

// The lenient form never returns nothing, so the optional can be dereferenced unchecked.
std::u16string utf8ToUtf16(std::string_view utf8) { return *convert<false>(utf8); }

std::optional<std::u16string> strictUtf8ToUtf16(std::string_view utf8) { return convert<true>(utf8); }

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    utf16ToUtf8(utf16, out);
    return out;
}

void utf16ToUtf8(std::u16string_view utf16, std::string& out) {
    // Most paths are ASCII, or begin so: a unit a byte, until the first that is not.
    out.resize(utf16.size());
    std::size_t ascii = 0;
    while (ascii < utf16.size() && utf16[ascii] < 0x80) {
        out[ascii] = static_cast<char>(utf16[ascii]);
        ++ascii;
    }
    if (ascii == utf16.size()) return;
    const std::u16string_view rest = utf16.substr(ascii);
    // Growing keeps the ASCII bytes already written; only the rest is measured and encoded.
    out.resize(ascii + utf8Length(rest));
    encodeUtf8(rest, reinterpret_cast<unsigned char*>(out.data() + ascii));
}

std::size_t utf8Length(std::u16string_view utf16) {
    std::size_t length = 0;
    forEachCodePoint(utf16, [&](char32_t c) { length += utf8LengthOf(c); });
    return length;
}

void encodeUtf8(std::u16string_view utf16, unsigned char* out) {
    forEachCodePoint(utf16, [&](char32_t c) {
        switch (utf8LengthOf(c)) {
            case 1: *out++ = static_cast<unsigned char>(c); break;
            case 2:
                *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
                *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                break;
            case 3:
                *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
                *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                break;
            default:
                *out++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                *out++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                break;
        }
    });
}

}  // namespace sys
