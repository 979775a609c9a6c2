/*
 * Pins down which stored forms of a DOS attribute word decodeDosAttrib accepts, which it refuses,
 * and the single text form encodeDosAttrib writes. The helpers build binary blobs in memory, laid
 * out field by field. Two tables of DecodeCase, one of good input and one of bad, go through the
 * decoder, and the last test feeds the encoder's output back into it.
 */
#include "sys/posix/dos_attrib.h"

#include <gtest/gtest.h>

namespace {

using sys::posix::decodeDosAttrib;
using sys::posix::encodeDosAttrib;

// Builds the string byte by byte, so zero bytes are kept like any others and values above 0x7F
// need no cast where they are listed.
std::string bytes(std::initializer_list<unsigned> values) {
    std::string out;
    for (unsigned v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Samba's version 5 blob as Samba 4.17 writes it: empty text, version, level,
// padding, valid flags (attribute + creation time), the word, the time.
std::string sambaV5(std::initializer_list<unsigned> word) {
    // Numbers are little-endian. Three padding bytes bring the flags to offset 8, so the word
    // fills bytes 12 to 15 and the time 16 to 23; the substr cuts in the tables below count on
    // these offsets.
    std::string blob = bytes({0x00, 0x05, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00});
    blob += bytes(word);
    blob += bytes({0x80, 0x3E, 0xD5, 0xDE, 0xB1, 0x9D, 0x01, 0xD9});
    return blob;
}

// Version 4: valid flags, word, EA size, size, allocation size, creation and change times.
std::string sambaV4(std::initializer_list<unsigned> word) {
    std::string blob = bytes({0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    blob += bytes(word);
    // One term per field after the word, all zero because only the word is checked.
    blob += std::string(4 + 8 + 8 + 8 + 8, '\x00');
    return blob;
}

// Version 3 keeps the word as its hex text too; the record after it holds the same word.
std::string sambaV3(const std::string& hex, unsigned word) {
    std::string blob = hex + '\0';
    // The padding that follows depends on the text: "0x26" with its NUL and these four bytes makes
    // 9, padded to 12, while "0x6" makes 8 and needs none.
    blob += bytes({0x03, 0x00, 0x03, 0x00});
    while (blob.size() % 4 != 0) blob.push_back('\0');
    // Only the low byte of the word is stored, so the text and the record agree only for words
    // below 0x100.
    blob += bytes({0x01, 0x00, 0x00, 0x00, word & 0xFF, 0x00, 0x00, 0x00});
    blob += std::string(4 + 8 + 8 + 8, '\x00');
    return blob;
}

// A nullopt word means the decoder must refuse the input, which is not the same as a stored word
// of 0.
struct DecodeCase {
    const char* name;
    std::string stored;
    std::optional<sys::AttributeWord> word;
};

TEST(DosAttrib, DecodesTheFormsSambaAndWineWrite) {
    // Strings with a NUL inside are given a length, as a bare literal would end at the first NUL.
    // The bytes 20 01 02 80 must read as 0x80020120.
    const DecodeCase cases[] = {
        {"hex text", "0x6", 0x06},
        {"hex text with NUL", std::string("0x6\0", 4), 0x06},
        {"folder hex text", "0x16", 0x16},
        {"upper-case digits", "0x2A", 0x2A},
        {"upper-case X", "0X7", 0x07},
        {"zero", "0x0", 0x00},
        {"leading zeros", "0x00000026", 0x26},
        {"all bits", "0xffffffff", 0xFFFFFFFF},
        {"samba v3", sambaV3("0x26", 0x26), 0x26},
        {"samba v3 hidden system", sambaV3("0x6", 0x06), 0x06},
        {"samba v4", sambaV4({0x22, 0x00, 0x00, 0x00}), 0x22},
        {"samba v5 hidden+system", sambaV5({0x06, 0x00, 0x00, 0x00}), 0x06},
        {"samba v5 high bytes", sambaV5({0x20, 0x01, 0x02, 0x80}), 0x80020120},
        {"samba v5 without the time", sambaV5({0x06, 0x00, 0x00, 0x00}).substr(0, 16), 0x06},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(decodeDosAttrib(c.stored), c.word) << c.name;
}

TEST(DosAttrib, AnythingElseIsNoStoredAttribute) {
    // The cuts fall around the word: 15 bytes lose its last byte, 12 stop just before it.
    // 0x100000000 is one more than 32 bits can hold.
    const DecodeCase cases[] = {
        {"empty", "", std::nullopt},
        {"lone NUL", std::string(1, '\0'), std::nullopt},
        {"prefix only", "0x", std::nullopt},
        {"no prefix", "6", std::nullopt},
        {"decimal", "22", std::nullopt},
        {"trailing space", "0x6 ", std::nullopt},
        {"leading space", " 0x6", std::nullopt},
        {"not a hex digit", "0x6g", std::nullopt},
        {"sign", "0x-6", std::nullopt},
        {"wider than 32 bits", "0x100000000", std::nullopt},
        {"garbage", "garbage", std::nullopt},
        {"binary garbage", bytes({0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02}), std::nullopt},
        {"two NULs", std::string("0x6\0\0", 5), std::nullopt},
        {"header cut short", bytes({0x00, 0x05, 0x00}), std::nullopt},
        {"v5 cut inside the word", sambaV5({0x06, 0x00, 0x00, 0x00}).substr(0, 15), std::nullopt},
        {"v5 header only", sambaV5({0x06, 0x00, 0x00, 0x00}).substr(0, 5), std::nullopt},
        {"v4 cut before the word", sambaV4({0x06, 0x00, 0x00, 0x00}).substr(0, 12), std::nullopt},
        {"unknown version 6", bytes({0x00, 0x06, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x11, 0, 0, 0, 0x06, 0, 0, 0}), std::nullopt},
        {"unknown version 0", bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0, 0, 0, 0x06, 0, 0, 0}), std::nullopt},
        {"version FFFF", bytes({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x11, 0, 0, 0, 0x06, 0, 0, 0}), std::nullopt},
        {"level differs from version", bytes({0x00, 0x05, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x11, 0, 0, 0, 0x06, 0, 0, 0}), std::nullopt},
        {"v3 without hex text", sambaV3("", 0x06), std::nullopt},
        {"v3 with bad hex text", sambaV3("0xzz", 0x06), std::nullopt},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(decodeDosAttrib(c.stored), c.word) << c.name;
}

TEST(DosAttrib, EncodesLowerCaseHexWithoutNul) {
    EXPECT_EQ(encodeDosAttrib(0x06), "0x6");
    EXPECT_EQ(encodeDosAttrib(0x16), "0x16");
    EXPECT_EQ(encodeDosAttrib(0x00), "0x0");
    EXPECT_EQ(encodeDosAttrib(0xABCDEF), "0xabcdef");
    EXPECT_EQ(encodeDosAttrib(0xFFFFFFFF), "0xffffffff");
    // Includes the top bit alone and all bits set, where a signed conversion on either side would
    // show.
    for (sys::AttributeWord word : {0x0u, 0x6u, 0x16u, 0x20u, 0x27u, 0x80000000u, 0xFFFFFFFFu})
        EXPECT_EQ(decodeDosAttrib(encodeDosAttrib(word)), word);
}

}  // namespace
