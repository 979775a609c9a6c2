// The Windows-1251 encoder: the fast path (sixteen units at a time, through a
// stack buffer) gives the same bytes as encoding one character at a time, at
// every offset; it reports a lost character exactly when one was lost; and
// decoding gives the text back exactly when it said nothing was lost.
//
// The input's first byte picks how the rest becomes text: raw UTF-16 units,
// bytes decoded from Windows-1251 (every character storable), or units around
// the Cyrillic block, where the fast path draws its lines.
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "sys/cp1251.h"

namespace {

std::u16string textOf(std::uint8_t mode, std::string_view bytes) {
    switch (mode % 3) {
        case 0: return fuzz::asUnits(bytes);
        case 1: return sys::cp1251::decode(bytes);
        default: {
            // 0x03C0 to 0x04BF: the block's edges and both sides of them,
            // with the bytes' own values for ASCII now and then.
            std::u16string text;
            for (char b : bytes) {
                const auto u = static_cast<unsigned char>(b);
                text += u < 0x40 ? static_cast<char16_t>(u) : static_cast<char16_t>(0x03C0 + u);
            }
            return text;
        }
    }
}

// One character at a time, no fast path.
std::string encodeScalar(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) out += sys::cp1251::encodeNext(text, i);
    return out;
}

void checkText(std::u16string_view text) {
    const std::string fast = sys::cp1251::encode(text);
    FUZZ_CHECK(fast == encodeScalar(text));

    std::string appended = "prefix";
    const bool exact = sys::cp1251::appendEncoded(text, appended);
    FUZZ_CHECK(appended == "prefix" + fast);
    FUZZ_CHECK(exact == sys::cp1251::roundTrips(text));
    FUZZ_CHECK((sys::cp1251::decode(fast) == text) == exact);
    // Decoding then encoding gives back any bytes whatever.
    FUZZ_CHECK(sys::cp1251::encode(sys::cp1251::decode(fast)) == fast);

    // Straight into room for a byte a unit, never past it: a heap block of
    // exactly that size, so that AddressSanitizer sees any byte beyond.
    const auto room = std::make_unique<char[]>(text.size());
    bool intoExact = true;
    const std::size_t written = sys::cp1251::encodeInto(text, room.get(), intoExact);
    FUZZ_CHECK(written <= text.size());
    FUZZ_CHECK(std::string_view(room.get(), written) == fast);
    FUZZ_CHECK(intoExact == exact);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::u16string text = textOf(data[0], fuzz::asChars(data + 1, size - 1));
    // The fast path reads sixteen units from wherever it stands: start at each
    // offset, so that the text's end falls at every place within a run.
    for (std::size_t offset = 0; offset < 17 && offset <= text.size(); ++offset)
        checkText(std::u16string_view(text).substr(offset));
    return 0;
}
