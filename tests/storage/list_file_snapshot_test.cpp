// The undo snapshot a save leaves: the lines as the written file reads back,
// whether or not every character had a byte of its own.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/headless_program.h"
#include "support/memory_file_system.h"
#include "storage/list_file_format.h"
#include "support/trivial_crypto.h"

namespace {

using Lines = std::vector<std::u16string>;

class ListFileSnapshotTest : public testing::Test {
protected:
    ListFileSnapshotTest() {
        files.setCurrentDirectory(support::nativePath(u"/work"));
        program.create();
        files.addFolder(support::nativePath(u"/work/Vevuzo rovi"));
    }

    void save(Lines lines) {
        form().entryList.setLines(std::move(lines));
        form().state().listModified = true;
        form().saveList();
    }
    // The lines of the file on the disk, as a load reads them.
    sys::LineStore linesOnDisk() {
        const std::string bytes =
            files.readFile(form().dataFolder().listFilePath(), storage::kMaxListFileBytes).value();
        return storage::decodeListLines(std::string_view(bytes).substr(storage::kListHeaderSize));
    }

    support::MemoryFileSystem files;
    support::TrivialCrypto crypto;
    support::HeadlessProgram program{files, crypto};
    app::MainWindow& form() { return program.form(); }
};

TEST_F(ListFileSnapshotTest, IsTheLinesTheFileReadsBackAs) {
    const std::u16string longPath = u"/home/Иван/Документы/" + std::u16string(3000, u'д') + u"/x";
    const Lines cases[] = {
        {u"/a  ПАПКА       "},
        {u"", u"C:\\Мои документы\\№5 «Отчёт» €", longPath, u"\u0098"},
        {u"/data/日本  ПАПКА       ", u"/b"},  // outside the code page: '?' in file and snapshot
        {u"/x\U0001F600y", std::u16string(u"/lone\xD800", 6)},
        {std::u16string(u"a\0b", 3)},
        {u"/a\tb", u"/c\rd", u"/e\nf", u"/g\r\nh", u"/i\x0B\x0C"},
    };
    for (const Lines& lines : cases) {
        save(lines);
        EXPECT_FALSE(form().state().listModified);
        EXPECT_EQ(form().state().savedList, linesOnDisk()) << testing::PrintToString(lines);
    }
}

TEST_F(ListFileSnapshotTest, ALostCharacterIsAQuestionMarkInTheSnapshot) {
    save({u"/data/日本", u"/x\U0001F600y"});
    EXPECT_EQ(form().state().savedList, (Lines{u"/data/??", u"/x?y"}));
}

TEST_F(ListFileSnapshotTest, FollowsEachSaveWhetherTheListGrowsOrShrinks) {
    const Lines longList(2000, u"/home/Иван/folder  ПАПКА СКРЫТА");
    for (const Lines& lines : {longList, Lines{u"/short"}, longList, Lines{u"/a", u"/b"}, Lines{u"/a", u"/c"}}) {
        save(lines);
        EXPECT_EQ(form().state().savedList, linesOnDisk()) << lines.size() << " lines";
    }
}

}  // namespace
