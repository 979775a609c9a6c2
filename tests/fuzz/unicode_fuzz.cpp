// UTF-8 and UTF-16, both ways. Valid UTF-8 comes back byte for byte, and the
// lenient decoder agrees with the strict one on it; UTF-16 without lone
// surrogates comes back unit for unit; the encoder into a caller's buffer
// writes exactly what the string encoder gives, in the length it announced.
#include <vector>

#include "fuzz_check.h"
#include "sys/unicode.h"

namespace {

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The text with each surrogate that is not half of a pair as U+FFFD.
std::u16string withLoneSurrogatesReplaced(std::u16string_view text) {
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (isHigh(out[i]) && i + 1 < out.size() && isLow(out[i + 1])) {
            ++i;
            continue;
        }
        if (isHigh(out[i]) || isLow(out[i])) out[i] = u'\xFFFD';
    }
    return out;
}

bool hasLoneSurrogate(std::u16string_view text) { return withLoneSurrogatesReplaced(text) != text; }

void checkUtf8(std::string_view bytes) {
    const std::u16string lenient = sys::utf8ToUtf16(bytes);
    FUZZ_CHECK(!hasLoneSurrogate(lenient));
    FUZZ_CHECK(lenient.size() <= bytes.size());
    const std::optional<std::u16string> strict = sys::strictUtf8ToUtf16(bytes);
    if (strict) {
        FUZZ_CHECK(*strict == lenient);
        FUZZ_CHECK(sys::utf16ToUtf8(*strict) == bytes);
    } else {
        FUZZ_CHECK(lenient.find(u'\xFFFD') != std::u16string::npos);
    }
    // Whatever came in, what went out is valid and stable.
    const std::string reencoded = sys::utf16ToUtf8(lenient);
    FUZZ_CHECK(sys::strictUtf8ToUtf16(reencoded) == lenient);
}

void checkUtf16(std::u16string_view units) {
    const std::string utf8 = sys::utf16ToUtf8(units);
    const std::size_t length = sys::utf8Length(units);
    FUZZ_CHECK(length == utf8.size());
    std::vector<unsigned char> buffer(length + 1, 0xEE);
    sys::encodeUtf8(units, buffer.data());
    FUZZ_CHECK(std::string(buffer.begin(), buffer.end() - 1) == utf8);
    FUZZ_CHECK(buffer.back() == 0xEE);  // not a byte past the announced length

    const std::optional<std::u16string> back = sys::strictUtf8ToUtf16(utf8);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == withLoneSurrogatesReplaced(units));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asChars(data, size);
    checkUtf8(bytes);
    checkUtf16(fuzz::asUnits(bytes));
    return 0;
}
