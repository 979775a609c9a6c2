/*
 * Checks how a list line, a path followed by a 14-character tag, is built and read. The readers
 * count from the end: the path is what precedes the last 14 characters, the kind letter is 12th
 * from the end and the state letter 4th. One table of cases drives both the UTF-16 readers and
 * their Windows-1251 byte twins, so the two must agree. Further tests pin the letters to those
 * positions and read back what buildEntryLine made.
 */
#include "list/entry_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sys/cp1251.h"
#include "sys/unicode.h"

namespace list {
namespace {

// One input line and the answers expected for it. hidden is true only when the state letter fits
// the kind: Р for a folder, Ы for a file.
struct LineCase {
    const char* name;
    std::u16string line;
    std::u16string path;
    EntryKind kind;
    bool hidden;
};

// A tag with one character changed.
std::u16string withCharacter(std::u16string tag, std::size_t index, char16_t c) {
    // tag is a copy, so the shared constant stays as it is; index must lie inside it.
    tag[index] = c;
    return tag;
}

// Kept in a static so that the returned reference stays valid. As a worked case, "no tag" has 27
// characters: dropping 14 leaves the 13 of /home/user/do, and the kind position, 27 - 12 = 15,
// holds an m, which is neither kind letter.
const std::vector<LineCase>& lineCases() {
    static const std::vector<LineCase> cases = {
        {"folder shown", u"C:\\Мои документы" + TagFolderShown, u"C:\\Мои документы", EntryKind::Folder, false},
        {"folder hidden", u"C:\\Мои документы" + TagFolderHidden, u"C:\\Мои документы", EntryKind::Folder, true},
        {"file shown", u"/home/u/a b.txt" + TagFileShown, u"/home/u/a b.txt", EntryKind::File, false},
        {"file hidden", u"/home/u/a b.txt" + TagFileHidden, u"/home/u/a b.txt", EntryKind::File, true},
        {"one-character path", u"x" + TagFileHidden, u"x", EntryKind::File, true},
        {"only the folder-shown tag", TagFolderShown, u"", EntryKind::Folder, false},
        {"only the folder-hidden tag", TagFolderHidden, u"", EntryKind::Folder, true},
        {"only the file-shown tag", TagFileShown, u"", EntryKind::File, false},
        {"only the file-hidden tag", TagFileHidden, u"", EntryKind::File, true},
        // 13 and 12 characters: the kind letter is the second, then the first.
        {"13 characters", TagFileHidden.substr(1), u"", EntryKind::File, true},
        {"12 characters", TagFolderHidden.substr(2), u"", EntryKind::Folder, true},
        // 11 characters: the kind position lies before the start.
        {"11 characters", TagFolderHidden.substr(3), u"", EntryKind::Neither, false},
        {"empty", u"", u"", EntryKind::Neither, false},
        // The state letter of the other kind records nothing.
        {"folder line with Ы", u"/d" + withCharacter(TagFolderHidden, 10, u'Ы'), u"/d", EntryKind::Folder, false},
        {"file line with Р", u"/f" + withCharacter(TagFileHidden, 10, u'Р'), u"/f", EntryKind::File, false},
        // Only the two letters count, the rest of the tag is not read.
        {"kind letter alone decides",
         u"/p" + std::u16string(2, u'x') + u"П" + std::u16string(7, u'x') + u"Р" + std::u16string(3, u'x'), u"/p",
         EntryKind::Folder, true},
        {"lower-case kind letter", u"/p" + withCharacter(TagFolderHidden, 2, u'п'), u"/p", EntryKind::Neither, false},
        {"no tag", u"/home/user/documents/report", u"/home/user/do", EntryKind::Neither, false},
    };
    return cases;
}

// GoogleTest finds this through the namespace of LineCase, so it must stay beside the type;
// failures then show the case's name.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class EntryLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(EntryLineTable, ReadsTheUtf16Line) {
    const LineCase& c = GetParam();
    EXPECT_EQ(entryPath(c.line), c.path);
    EXPECT_EQ(entryKind(c.line), c.kind);
    EXPECT_EQ(isRecordedHidden(c.line), c.hidden);
}

TEST_P(EntryLineTable, ReadsTheWindows1251Line) {
    const LineCase& c = GetParam();
    const std::string bytes = sys::cp1251::encode(c.line);
    // Equal sizes make offsets from the end mean the same in both forms, so the answers of the
    // UTF-16 test hold here too.
    ASSERT_EQ(bytes.size(), c.line.size()) << "every character of the case is one byte";
    EXPECT_EQ(entryPathBytes(bytes), sys::cp1251::encode(c.path));
    EXPECT_EQ(entryKindBytes(bytes), c.kind);
    EXPECT_EQ(isRecordedHiddenBytes(bytes), c.hidden);
}

INSTANTIATE_TEST_SUITE_P(Lines, EntryLineTable, ::testing::ValuesIn(lineCases()));

TEST(EntryLineTags, AreFourteenCharactersWithTheLettersWhereTheReadersLook) {
    // utf8 spells out the padding that brings each tag to the common length.
    struct Tag {
        const std::u16string& text;
        const char* utf8;
    };
    for (const Tag& tag : {Tag{TagFolderShown, "  ПАПКА       "}, Tag{TagFolderHidden, "  ПАПКА СКРЫТА"},
                           Tag{TagFileShown, "  ФАЙЛ        "}, Tag{TagFileHidden, "  ФАЙЛ СКРЫТ  "}}) {
        EXPECT_EQ(tag.text.size(), kTagLength);
        EXPECT_EQ(sys::utf16ToUtf8(tag.text), tag.utf8);
    }
}

TEST(EntryLineTags, LettersHaveTheirWindows1251ByteValues) {
    const std::string hiddenFolder = sys::cp1251::encode(TagFolderHidden);
    const std::string hiddenFile = sys::cp1251::encode(TagFileHidden);
    // The cast is needed because char may be signed: 0xCF would then read as -49 and not equal
    // 207.
    EXPECT_EQ(static_cast<unsigned char>(hiddenFolder[2]), 0xCF);   // П
    EXPECT_EQ(static_cast<unsigned char>(hiddenFolder[10]), 0xD0);  // Р
    EXPECT_EQ(static_cast<unsigned char>(hiddenFile[2]), 0xD4);     // Ф
    EXPECT_EQ(static_cast<unsigned char>(hiddenFile[10]), 0xDB);    // Ы
}

TEST(BuildEntryLine, AppendsTheTagOfKindAndState) {
    EXPECT_EQ(buildEntryLine(u"/a", EntryKind::Folder, false), u"/a" + TagFolderShown);
    EXPECT_EQ(buildEntryLine(u"/a", EntryKind::Folder, true), u"/a" + TagFolderHidden);
    EXPECT_EQ(buildEntryLine(u"/a", EntryKind::File, false), u"/a" + TagFileShown);
    EXPECT_EQ(buildEntryLine(u"/a", EntryKind::File, true), u"/a" + TagFileHidden);
}

TEST(BuildEntryLine, ReadsBackAsBuilt) {
    for (const EntryKind kind : {EntryKind::Folder, EntryKind::File}) {
        for (const bool hidden : {false, true}) {
            // The path holds two spaces and a kind word of its own, so a reader that searched for
            // the tag's text instead of counting from the end would cut it too early.
            const std::u16string line = buildEntryLine(u"C:\\a  b\\ПАПКА", kind, hidden);
            EXPECT_EQ(entryPath(line), u"C:\\a  b\\ПАПКА");
            EXPECT_EQ(entryKind(line), kind);
            EXPECT_EQ(isRecordedHidden(line), hidden);
        }
    }
}

}  // namespace
}  // namespace list
