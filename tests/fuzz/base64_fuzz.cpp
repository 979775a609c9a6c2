// Unpadded base64, both ways: a text that decodes is the one spelling of its
// bytes, so it encodes back to itself; any bytes encode to a text that
// decodes back to them.
#include "access_control/base64.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asChars(data, size);
    if (const auto decoded = access_control::decodeBase64Unpadded(text)) {
        FUZZ_CHECK(decoded->size() == size * 3 / 4);
        FUZZ_CHECK(access_control::encodeBase64Unpadded(*decoded) == text);
    }

    const std::span<const unsigned char> bytes(data, size);
    const std::string encoded = access_control::encodeBase64Unpadded(bytes);
    FUZZ_CHECK(encoded.size() == (size * 4 + 2) / 3);
    const auto back = access_control::decodeBase64Unpadded(encoded);
    FUZZ_CHECK(back && std::equal(back->begin(), back->end(), bytes.begin(), bytes.end()));
    return 0;
}
