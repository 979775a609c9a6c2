/*
 * Feeds hand-written attribute values to the decoder, the encoder and the record rewriter, and
 * compares each result with exact expected bytes or words. A value is either hex text such as
 * "0x6" or a binary record that carries a version, and the decoder has to accept both. The record
 * constants at the top are shared: the decode tests read them, cut them short or flip a flag in
 * them, and the rewrite tests use them as input. The tests also tie the functions together, since
 * whatever the encoder or the rewriter produces must decode to the word it was given.
 */
#include "sys/posix/dos_attrib.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>

namespace {

using sys::posix::decodeDosAttrib;
using sys::posix::encodeDosAttrib;
using sys::posix::rewriteDosAttribRecord;

// Bytes written as hex pairs; spaces and "|" only guide the eye.
std::string hex(std::string_view text) {
    std::string out;
    // Holds the first digit of a pair until the second arrives, and -1 means that none is waiting.
    // For "16" the 1 is kept, then 1 * 16 + 6 gives the byte 0x16.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '|') continue;
        // The cast keeps the argument in the range the ctype functions accept, as a plain char may
        // be negative. A typing mistake in a constant throws here instead of quietly shifting the
        // bytes after it.
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not hex");
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(static_cast<char>(high * 16 + digit));
            high = -1;
        }
    }
    return out;
}

// Records written by smbd 4.17 (getfattr -e hex) after a client's setmode:
// empty string, padding to 2, version 5, level 5, padding to 4, valid flags
// (attribute and creation time), the word, the creation time.
const std::string kSambaFolderHiddenSystem =
    hex("00 00 | 05 00 | 05 00 00 00 | 11 00 00 00 | 16 00 00 00 | 59 91 91 29 0d 8d dd 01");
// Counting from zero, the version sits at bytes 2-3, the level at 4-7, the valid flags at 8-11,
// the word at 12-15 and the time at 16-23. The cuts and patches in the tests below rely on these
// offsets.
const std::string kSambaFileHidden =
    hex("00 00 | 05 00 | 05 00 00 00 | 11 00 00 00 | 02 00 00 00 | 19 28 bb 2b 0d 8d dd 01");

// Records of the older versions, laid out by Samba's xattr.idl:
// version 4, "" | valid flags, attrib, itime, create_time.
const std::string kVersion4 =
    hex("00 00 | 04 00 | 04 00 00 00 | 11 00 00 00 | 22 00 00 00 |"
        "01 02 03 04 05 06 07 08 | 59 91 91 29 0d 8d dd 01");
// Version 3, the word's hex text | valid flags, attrib, ea_size, size, alloc_size, create_time, change_time.
const std::string kVersion3 =
    hex("30 78 32 32 00 | 00 | 03 00 | 03 00 | 00 00 | 31 00 00 00 | 22 00 00 00 | 00 00 00 00 |"
        "00 10 00 00 00 00 00 00 | 00 20 00 00 00 00 00 00 |"
        "59 91 91 29 0d 8d dd 01 | 5a 91 91 29 0d 8d dd 01");
// Version 2 (old), "0x6" | flags, attrib, ea_size, size, alloc_size, create, change, write times, name "".
const std::string kVersion2 =
    hex("30 78 36 00 | 02 00 | 02 00 | 01 00 00 00 | 06 00 00 00 | 00 00 00 00 |"
        "00 10 00 00 00 00 00 00 | 00 20 00 00 00 00 00 00 | 59 91 91 29 0d 8d dd 01 |"
        "5a 91 91 29 0d 8d dd 01 | 5b 91 91 29 0d 8d dd 01 | 00");
// Version 1, "0x26" | attrib, ea_size, size, alloc_size, create_time, change_time.
const std::string kVersion1 =
    hex("30 78 32 36 00 | 00 | 01 00 | 01 00 | 00 00 | 26 00 00 00 | 00 00 00 00 |"
        "00 10 00 00 00 00 00 00 | 00 20 00 00 00 00 00 00 |"
        "59 91 91 29 0d 8d dd 01 | 5a 91 91 29 0d 8d dd 01");

// One row of a decode table, used for both accepted and refused values. The name goes into the
// failure message, because the stored bytes are mostly unreadable when printed.
struct DecodeCase {
    const char* name;
    std::string stored;
    // Holds nothing when the value must count as no stored attribute, which is a different answer
    // from a stored word of 0.
    std::optional<sys::AttributeWord> word;
};

TEST(DosAttrib, DecodesTheFormsSambaAndWineWrite) {
    // The version 1 row with differing text puts "0x20" before a structure whose word is 6 and
    // expects 6. The version 3 row with an empty text needs less padding, so its flags start at
    // byte 8 instead of 12, which shows that offsets follow the text's length.
    const DecodeCase cases[] = {
        {"hex text", "0x6", 0x06},
        {"hex text with NUL", std::string("0x6\0", 4), 0x06},
        {"folder hex text", "0x16", 0x16},
        {"upper-case digits", "0x2A", 0x2A},
        {"upper-case X", "0X7", 0x07},
        {"zero", "0x0", 0x00},
        {"leading zeros", "0x00000026", 0x26},
        {"all bits", "0xffffffff", 0xFFFFFFFF},
        {"smbd v5, folder +sh", kSambaFolderHiddenSystem, 0x16},
        {"smbd v5, file +h", kSambaFileHidden, 0x02},
        {"v5 with bytes after the record", kSambaFileHidden + hex("ff ff ff"), 0x02},
        {"v4", kVersion4, 0x22},
        {"v3", kVersion3, 0x22},
        {"v2", kVersion2, 0x06},
        {"v1", kVersion1, 0x26},
        // Samba reads the structure; the text is only a copy for old readers.
        {"v1 whose text differs", hex("30 78 32 30 00 00 01 00 01 00 00 00 06 00 00 00") + kVersion1.substr(16), 0x06},
        {"v3 with an empty text", hex("00 00 03 00 03 00 00 00") + kVersion3.substr(12), 0x22},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(decodeDosAttrib(c.stored), c.word) << c.name;
}

TEST(DosAttrib, AnythingElseIsNoStoredAttribute) {
    // These copies stay complete records, and one byte of the valid flags is all that changes. A
    // refusal can therefore come only from the missing attribute bit: 0x11 is 0x01 for the
    // attribute plus 0x10 for the creation time.
    std::string v5WithoutAttribute = kSambaFolderHiddenSystem;
    v5WithoutAttribute[8] = 0x10;  // valid flags: only the creation time
    std::string v3WithoutAttribute = kVersion3;
    // The flags begin at byte 12 here: five bytes of text with its NUL, one of padding, two each
    // for version and level, and two more of padding. Going from 0x31 to 0x30 clears the attribute
    // bit alone.
    v3WithoutAttribute[12] = 0x30;
    std::string v4WithoutAttribute = kVersion4;
    v4WithoutAttribute[8] = 0x00;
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
        {"binary garbage", hex("de ad be ef 01 02"), std::nullopt},
        {"two NULs", std::string("0x6\0\0", 5), std::nullopt},
        {"header cut short", hex("00 00 05"), std::nullopt},
        {"v5 cut inside the word", kSambaFileHidden.substr(0, 15), std::nullopt},
        {"v5 without its creation time", kSambaFileHidden.substr(0, 16), std::nullopt},
        {"v4 cut inside its creation time", kVersion4.substr(0, 30), std::nullopt},
        {"v3 cut inside its change time", kVersion3.substr(0, 55), std::nullopt},
        {"v2 without the name's NUL", kVersion2.substr(0, kVersion2.size() - 1), std::nullopt},
        {"v1 cut inside its change time", kVersion1.substr(0, 51), std::nullopt},
        {"v5, attribute not valid", v5WithoutAttribute, std::nullopt},
        {"v4, attribute not valid", v4WithoutAttribute, std::nullopt},
        {"v3, attribute not valid", v3WithoutAttribute, std::nullopt},
        // The layout before alignment was understood: version right after the NUL.
        {"unaligned v5", hex("00 05 00 05 00 00 00 00 11 00 00 00 06 00 00 00 59 91 91 29 0d 8d dd 01"), std::nullopt},
        {"unknown version 6", hex("00 00 06 00 06 00 00 00 11 00 00 00 06 00 00 00 59 91 91 29 0d 8d dd 01"),
         std::nullopt},
        {"unknown version 0", hex("00 00 00 00 00 00 00 00 11 00 00 00 06 00 00 00 59 91 91 29 0d 8d dd 01"),
         std::nullopt},
        {"version FFFF", hex("00 00 ff ff ff ff 00 00 11 00 00 00 06 00 00 00 59 91 91 29 0d 8d dd 01"), std::nullopt},
        {"level differs from version", hex("00 00 05 00 04 00 00 00 11 00 00 00 06 00 00 00 59 91 91 29 0d 8d dd 01"),
         std::nullopt},
    };
    for (const DecodeCase& c : cases) EXPECT_EQ(decodeDosAttrib(c.stored), c.word) << c.name;
}

TEST(DosAttrib, EncodesLowerCaseHexWithoutNul) {
    EXPECT_EQ(encodeDosAttrib(0x06), "0x6");
    EXPECT_EQ(encodeDosAttrib(0x16), "0x16");
    EXPECT_EQ(encodeDosAttrib(0x00), "0x0");
    EXPECT_EQ(encodeDosAttrib(0xABCDEF), "0xabcdef");
    EXPECT_EQ(encodeDosAttrib(0xFFFFFFFF), "0xffffffff");
    // Runs the encoder's text back through the decoder. The words with the top bit set would show
    // a signed conversion or a 32-bit limit placed one bit too low.
    for (sys::AttributeWord word : {0x0u, 0x6u, 0x16u, 0x20u, 0x27u, 0x80000000u, 0xFFFFFFFFu})
        EXPECT_EQ(decodeDosAttrib(encodeDosAttrib(word)), word);
}

struct RewriteCase {
    const char* name;
    std::string stored;
    sys::AttributeWord word;
    std::string expected;
};

TEST(DosAttrib, RewritesARecordInItsOwnVersionWithOnlyTheWordChanged) {
    std::string v5WithoutAttribute = kSambaFileHidden;
    // Clears the attribute bit while the old word 0x02 stays in the bytes. The rewrite has to set
    // the bit again, 0x10 becoming 0x11, or the new word would be stored and then ignored by
    // readers.
    v5WithoutAttribute[8] = 0x10;
    const RewriteCase cases[] = {
        {"v5: word replaced, creation time kept", kSambaFolderHiddenSystem, 0x30,
         hex("00 00 05 00 05 00 00 00 11 00 00 00 30 00 00 00 59 91 91 29 0d 8d dd 01")},
        {"v5 whose word was not valid: marked valid", v5WithoutAttribute, 0x06,
         hex("00 00 05 00 05 00 00 00 11 00 00 00 06 00 00 00 19 28 bb 2b 0d 8d dd 01")},
        {"v5 with bytes after the record: kept", kSambaFileHidden + hex("ab cd"), 0x20,
         hex("00 00 05 00 05 00 00 00 11 00 00 00 20 00 00 00 19 28 bb 2b 0d 8d dd 01 ab cd")},
        {"v4: itime and creation time kept", kVersion4, 0x06,
         hex("00 00 04 00 04 00 00 00 11 00 00 00 06 00 00 00 01 02 03 04 05 06 07 08 59 91 91 29 0d 8d dd 01")},
        // A shorter text moves the structure up by four bytes.
        {"v3: text and word, sizes and times kept", kVersion3, 0x06,
         hex("30 78 36 00 | 03 00 | 03 00 | 31 00 00 00 | 06 00 00 00 | 00 00 00 00 |"
             "00 10 00 00 00 00 00 00 | 00 20 00 00 00 00 00 00 |"
             "59 91 91 29 0d 8d dd 01 | 5a 91 91 29 0d 8d dd 01")},
        {"v2: flags and name kept", kVersion2, 0x20,
         hex("30 78 32 30 00 | 00 | 02 00 | 02 00 | 00 00 | 01 00 00 00 | 20 00 00 00 | 00 00 00 00 |"
             "00 10 00 00 00 00 00 00 | 00 20 00 00 00 00 00 00 | 59 91 91 29 0d 8d dd 01 |"
             "5a 91 91 29 0d 8d dd 01 | 5b 91 91 29 0d 8d dd 01 | 00")},
        {"v1: text and word", kVersion1, 0x16,
         hex("30 78 31 36 00 | 00 | 01 00 | 01 00 | 00 00 | 16 00 00 00 | 00 00 00 00 |"
             "00 10 00 00 00 00 00 00 | 00 20 00 00 00 00 00 00 |"
             "59 91 91 29 0d 8d dd 01 | 5a 91 91 29 0d 8d dd 01")},
    };
    for (const RewriteCase& c : cases) {
        const std::optional<std::string> rewritten = rewriteDosAttribRecord(c.stored, c.word);
        // Stops the test before the dereference below, which is undefined for an empty optional.
        ASSERT_TRUE(rewritten.has_value()) << c.name;
        EXPECT_EQ(*rewritten, c.expected) << c.name;
        // Comparing bytes alone would not show that the decoder accepts the result, so the
        // rewritten record is also read back.
        EXPECT_EQ(decodeDosAttrib(*rewritten), c.word) << c.name;
    }
}

TEST(DosAttrib, TextAndDamagedValuesAreNoRecordToRewrite) {
    // Plain text such as "0x6" decodes well but has no structure to keep, so the rewriter answers
    // nothing for it. The explicit length 4 keeps the NUL in the string, where the one-argument
    // constructor would stop before it.
    for (const std::string& stored : {std::string("0x6"), std::string("0x6\0", 4), std::string(), std::string("junk"),
                                      kSambaFileHidden.substr(0, 16),
                                      hex("00 05 00 05 00 00 00 00 11 00 00 00 06 00 00 00 59 91 91 29 0d 8d dd 01")})
        EXPECT_EQ(rewriteDosAttribRecord(stored, 0x06), std::nullopt);
}

}  // namespace
