#include "storage/list_file_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "storage/list_text.h"
#include "sys/cp1251.h"

namespace storage {
namespace {

// Bytes that differ from their neighbours at every offset within a long run,
// so that a byte lost, repeated or moved at a seam shows.
std::string patternedText(std::size_t size) {
    std::string text(size, '\0');
    // The values run from 1 to 251, so there is no NUL to end the text early. 251 does not divide
    // 12288, so the blocks start differently: offset 0 holds 1, and offset 12288 holds 1 + 240 =
    // 241.
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(1 + i % 251);
    return text;
}

struct BlockCase {
    std::size_t textSize;
    std::vector<std::size_t> blockSizes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BlockCase.
void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.textSize << " bytes"; }

class ListTextBlocksSeams : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ListTextBlocksSeams, CutsWholeBlocksThenTheRest) {
    const BlockCase& c = GetParam();
    const std::string text = patternedText(c.textSize);
    const std::vector<std::string_view> blocks = listTextBlocks(text);

    std::vector<std::size_t> sizes;
    std::string joined;
    for (std::string_view block : blocks) {
        // Comparing pointers proves that the blocks are views into text and not copies, so text
        // must outlive them. joined.size() is the total of the earlier blocks, and so the offset
        // where this one should start.
        EXPECT_EQ(block.data(), text.data() + joined.size()) << "each block starts where the last one ended";
        sizes.push_back(block.size());
        joined.append(block);
    }
    EXPECT_EQ(sizes, c.blockSizes);
    EXPECT_EQ(joined, text);
}

// An empty text gives no block at all, and an exact multiple gives no empty block at its end:
// 24576 is two blocks of 12288, and 24577 adds one of a single byte.
INSTANTIATE_TEST_SUITE_P(Sizes, ListTextBlocksSeams,
                         ::testing::Values(BlockCase{0, {}}, BlockCase{1, {1}}, BlockCase{12287, {12287}},
                                           BlockCase{12288, {12288}}, BlockCase{12289, {12288, 1}},
                                           BlockCase{24575, {12288, 12287}}, BlockCase{24576, {12288, 12288}},
                                           BlockCase{24577, {12288, 12288, 1}}));

TEST(EncodeListFile, WritesTheWidthAsSignedLittleEndian) {
    struct WidthCase {
        std::int32_t width;
        std::string header;
    };
    // Headers that contain zero bytes need the explicit length 4, since a plain literal would stop
    // at the first NUL. 640 is 0x280, hence 80 02 00 00.
    for (const WidthCase& c :
         {WidthCase{0, std::string("\x00\x00\x00\x00", 4)}, WidthCase{640, std::string("\x80\x02\x00\x00", 4)},
          WidthCase{0x01020304, "\x04\x03\x02\x01"}, WidthCase{-1, "\xFF\xFF\xFF\xFF"},
          WidthCase{std::numeric_limits<std::int32_t>::min(), std::string("\x00\x00\x00\x80", 4)},
          WidthCase{std::numeric_limits<std::int32_t>::max(), "\xFF\xFF\xFF\x7F"}}) {
        const std::string file = encodeListFile(c.width, "a\r\n");
        EXPECT_EQ(file, c.header + "a\r\n") << c.width;
        const auto decoded = decodeListFile(file);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, c.width);
    }
}

TEST(EncodeListFile, HoldsTheHeaderAndExactlyTheTextAtEverySeam) {
    for (const std::size_t size : {12287u, 12288u, 12289u, 24576u, 24577u}) {
        const std::string text = patternedText(size);
        const std::string file = encodeListFile(7, text);
        ASSERT_EQ(file.size(), kListHeaderSize + size);
        EXPECT_EQ(file.substr(kListHeaderSize), text) << size;
        const auto decoded = decodeListFile(file);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, 7);
        EXPECT_EQ(decoded->text, text) << size;
    }
}

TEST(DecodeListFile, IgnoresAFileOfFourBytesOrFewer) {
    // Four bytes are a header with no text after it, and are refused just as a shorter file is;
    // five is the least that decodes.
    for (std::size_t size = 0; size <= 4; ++size) EXPECT_FALSE(decodeListFile(std::string(size, 'A'))) << size;
}

TEST(DecodeListFile, ReadsAFiveByteFileAsTheHeaderAndOneCharacter) {
    const std::string file("\x80\x02\x00\x00Z", 5);
    const auto decoded = decodeListFile(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 640);
    EXPECT_EQ(decoded->text, "Z");
}

TEST(DecodeListFile, KeepsEveryByteOfTheTextNulsIncluded) {
    // The length 6 keeps the NUL and what follows it. decodeListFile passes a NUL through; it is
    // decodeListText that stops there.
    const std::string text("a\0b\r\n\xFF", 6);
    const std::string file = std::string("\x01\x00\x00\x00", 4) + text;
    const auto decoded = decodeListFile(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, text);
}

TEST(EncodeListText, EndsEveryLineWithCrLfInWindows1251) {
    EXPECT_EQ(encodeListText({}), "");
    EXPECT_EQ(encodeListText({u""}), "\r\n");
    EXPECT_EQ(encodeListText({u"a", u"", u"Ёж №"}), "a\r\n\r\n\xA8\xE6 \xB9\r\n");
}

TEST(EncodeListText, ReadsBackToTheSameLines) {
    const std::vector<std::u16string> lines = {u"", u"C:\\a b", u"", u"/x/ПАПКА       ", u"   ", u"«€»"};
    EXPECT_EQ(splitListText(decodeListText(encodeListText(lines))), lines);
}

TEST(EncodeListFile, FromTheLinesIsTheHeaderThenTheirText) {
    const std::vector<std::u16string> lists[] = {
        {},
        {u""},
        {u"a", u"", u"Ёж №"},
        {std::u16string(5000, u'ж') + u"/path  ПАПКА СКРЫТА", u"\u0098"},  // crosses the seams of the blocks
    };
    for (const std::vector<std::u16string>& lines : lists) {
        const EncodedListFile file = encodeListFile(-2, lines);
        EXPECT_EQ(file.bytes, encodeListFile(-2, encodeListText(lines))) << lines.size() << " lines";
        EXPECT_TRUE(file.exact);
    }
}

TEST(EncodeListFile, IntoStorageUsedBeforeGivesTheSameBytes) {
    // Lines written again into what a save before left: longer, shorter, none.
    const std::vector<std::u16string> lists[] = {
        {u"/home/Иван/Документы  ПАПКА СКРЫТА", u"/x/😀/y", u"a"},
        {std::u16string(3000, u'ж')},
        {u"b"},
        {},
        {u"/data/日本", u""},
    };
    std::string bytes = "left over from before";
    for (const std::vector<std::u16string>& lines : lists) {
        const EncodedListFile fresh = encodeListFile(-9, lines);
        EXPECT_EQ(encodeListFileInto(-9, lines, bytes), fresh.exact) << lines.size() << " lines";
        EXPECT_EQ(bytes, fresh.bytes) << lines.size() << " lines";
    }
}

TEST(EncodeListFile, ALongListEncodedSideBySideGivesTheBytesOfOneAfterAnother) {
    // Long enough to be cut into pieces; characters that take two units and
    // leave one byte in some of them, at their starts and ends, so that the
    // pieces after must close up.
    std::vector<std::u16string> lines;
    for (int i = 0; i < 100'000; ++i) lines.push_back(u"/home/Иван/папка " + std::u16string(i % 7, u'ж'));
    for (const std::size_t at : {0ul, 1ul, 16'383ul, 16'384ul, 50'000ul, 99'999ul})
        lines[at] = u"😀/" + lines[at] + u"😁";
    std::string bytes;
    EXPECT_FALSE(encodeListFileInto(3, lines, bytes));
    EXPECT_EQ(bytes, encodeListFile(3, encodeListText(lines)));
    lines[50'000] = u"";
    lines[0] = u"/a";
    EXPECT_FALSE(encodeListFileInto(3, lines, bytes));
    EXPECT_EQ(bytes, encodeListFile(3, encodeListText(lines)));
}

TEST(EncodeListFile, TellsWhenACharacterBecameAQuestionMark) {
    const EncodedListFile file = encodeListFile(5, {u"/ok", u"/data/日本", u"/ok?"});
    // Each of the two characters that Windows-1251 lacks becomes one question mark, so the bytes
    // alone cannot tell them from the one in "/ok?"; exact does.
    EXPECT_EQ(file.bytes, std::string("\x05\x00\x00\x00", 4) + "/ok\r\n/data/??\r\n/ok?\r\n");
    EXPECT_FALSE(file.exact);
    EXPECT_TRUE(encodeListFile(5, {u"/ok?", u"?"}).exact) << "a question mark of its own loses nothing";
}

TEST(DecodeListText, ReadsWindows1251AcrossTheSeams) {
    // Cyrillic letters at every offset, so that each seam falls inside them.
    std::string text(24577, '\0');
    // The bytes 0xC0 to 0xFF stand for U+0410 to U+044F in order, so the letter expected at any
    // offset is 0x0410 + at % 64.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(0xC0 + i % 64);  // А..я
    const std::u16string decoded = decodeListText(text);
    ASSERT_EQ(decoded.size(), text.size());
    for (const std::size_t at : {0u, 12287u, 12288u, 12289u, 24575u, 24576u})
        EXPECT_EQ(decoded[at], static_cast<char16_t>(0x0410 + at % 64)) << at;
}

TEST(DecodeListText, DropsEveryNulWhicheverBlockHoldsIt) {
    for (const std::size_t nul : {0u, 1u, 12287u, 12288u, 12289u, 24574u}) {
        std::string text = patternedText(24576);
        text[nul] = '\0';
        text[nul + 1] = '\0';
        std::string withoutNuls = text;
        withoutNuls.erase(nul, 2);
        EXPECT_EQ(decodeListText(text), sys::cp1251::decode(withoutNuls)) << nul;
    }
}

}  // namespace
}  // namespace storage
