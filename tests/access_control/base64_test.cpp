#include "access_control/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace access_control {
namespace {

std::vector<unsigned char> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesTheStandardVectorsWithoutPadding) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(encodeBase64Unpadded(bytesOf(plain)), encoded);
        const auto decoded = decodeBase64Unpadded(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(*decoded, bytesOf(plain));
    }
}

TEST(Base64, UsesPlusAndSlashAndRoundTripsEveryByte) {
    EXPECT_EQ(encodeBase64Unpadded(std::vector<unsigned char>{0xFB, 0xFF, 0xBF}), "+/+/");
    std::vector<unsigned char> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<unsigned char>(i));
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        const std::vector<unsigned char> part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(decodeBase64Unpadded(encodeBase64Unpadded(part)), part) << "length " << length;
    }
}

TEST(Base64, RefusesWhatIsNotCanonicalUnpaddedBase64) {
    const char* refused[] = {
        "Zg==",     // padding
        "Zm8=",     // padding
        "Z",        // a length of 1 mod 4 holds no whole byte
        "Zm9vY",    // the same after a full group
        "Zh",       // leftover bits not zero: a second spelling of "f"
        "Zm9",      // likewise for "fo"
        "Zm9v\n",   // line break
        "Zm9v Yg",  // space
        "Zm-v",     // the URL-safe alphabet
        "Zm_v",
        "Zm9v\xD0\x90",  // a non-ASCII byte
    };
    for (const char* text : refused) EXPECT_FALSE(decodeBase64Unpadded(text).has_value()) << text;
}

}  // namespace
}  // namespace access_control
