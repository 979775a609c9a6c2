/*
 * Checks the conversions between bytes and hex text, and the list file format: a four-byte signed
 * width followed by lines that each end in CR LF. Encoding is pinned to exact bytes, so the round
 * trip can't pass through two matching mistakes.
 */
#include "scenario/bytes.h"

#include <gtest/gtest.h>

#include "scenario/script.h"

namespace {

TEST(Hex, BothWays) {
    // The explicit length keeps the leading zero byte, which would otherwise end the string.
    EXPECT_EQ(scenario::bytesFromHex("00 ff 0A"), std::string("\x00\xff\x0a", 3));
    EXPECT_EQ(scenario::bytesFromHex(""), "");
    EXPECT_EQ(scenario::hexFromBytes(std::string("\x00\xff\x0a", 3)), "00 FF 0A");
    EXPECT_THROW(scenario::bytesFromHex("0"), scenario::ScenarioError);
    EXPECT_THROW(scenario::bytesFromHex("0g"), scenario::ScenarioError);
}

TEST(ListFile, EncodesWidthLittleEndianAndLinesInWindows1251) {
    const std::string bytes = scenario::encodeListFile(0x1234, {"C:\\Папка", ""});
    // 0x1234 is stored low byte first, and the empty line is a bare 0D 0A.
    EXPECT_EQ(scenario::hexFromBytes(bytes), "34 12 00 00 43 3A 5C CF E0 EF EA E0 0D 0A 0D 0A");
    EXPECT_EQ(scenario::hexFromBytes(scenario::encodeListFile(-1, {})), "FF FF FF FF");
}

TEST(ListFile, DecodesWhatItEncodes) {
    const auto file = scenario::decodeListFile(scenario::encodeListFile(-5, {"a", "Б  "}));
    EXPECT_EQ(file.width, -5);
    EXPECT_EQ(file.lines, (std::vector<std::string>{"a", "Б  "}));
}

TEST(ListFile, RefusesShortHeadersAndUnterminatedLines) {
    EXPECT_THROW(scenario::decodeListFile("abc"), scenario::ScenarioError);
    EXPECT_THROW(scenario::decodeListFile(std::string("\0\0\0\0a\r\nb", 9)), scenario::ScenarioError);
    // LF without CR doesn't end a line.
    EXPECT_THROW(scenario::decodeListFile(std::string("\0\0\0\0a\n", 6)), scenario::ScenarioError);
}

}  // namespace
