// The list file as the login reads it, whatever bytes it holds: decoding never
// fails, a NUL byte is dropped and costs no line (every other byte that is no
// line break stands in a line), the readers of a line agree whether they look
// at the file's bytes or at the decoded text, and writing the lines back gives
// the very same bytes wherever the file without its NULs was in the form the
// program writes.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "storage/list_text.h"
#include "sys/cp1251.h"
#include "targets/reconcile.h"

namespace {

// The form a save writes: every line break CR LF, one after the last line.
bool writtenForm(std::string_view text) {
    if (!text.ends_with("\r\n")) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    }
    return true;
}

const std::u16string& tagOf(list::EntryKind kind, bool hidden) {
    if (kind == list::EntryKind::Folder) return hidden ? list::TagFolderHidden : list::TagFolderShown;
    return hidden ? list::TagFileHidden : list::TagFileShown;
}

void checkLine(const std::u16string& line) {
    // Every character came from one byte, so it has one byte to go back to.
    const std::string bytes = sys::cp1251::encode(line);
    FUZZ_CHECK(bytes.size() == line.size());
    FUZZ_CHECK(sys::cp1251::decode(bytes) == line);

    const list::EntryKind kind = list::entryKind(line);
    const bool hidden = list::isRecordedHidden(line);
    const std::u16string path = list::entryPath(line);
    FUZZ_CHECK(kind == list::entryKindBytes(bytes));
    FUZZ_CHECK(hidden == list::isRecordedHiddenBytes(bytes));
    FUZZ_CHECK(path == sys::cp1251::decode(list::entryPathBytes(bytes)));
    FUZZ_CHECK(path.size() == (line.size() > list::kTagLength ? line.size() - list::kTagLength : 0));
    FUZZ_CHECK(line.starts_with(path));
    if (kind == list::EntryKind::Neither) FUZZ_CHECK(!hidden);

    // The login's reader and undo's reader see the same entry.
    std::deque<std::u16string> converted;
    const targets::RecordedEntry atLogin = targets::readRecordedEntryCp1251(line, converted);
    const targets::RecordedEntry atUndo = targets::readRecordedEntry(line);
    FUZZ_CHECK(atLogin.kind == kind && atUndo.kind == kind);
    FUZZ_CHECK(atLogin.hidden == hidden && atUndo.hidden == hidden);
    FUZZ_CHECK(atLogin.path == path && atUndo.path == path);

    // A line that ends in one of the four tags is rebuilt from what it reads as.
    if (kind != list::EntryKind::Neither && line.size() >= list::kTagLength && line.ends_with(tagOf(kind, hidden)))
        FUZZ_CHECK(list::buildEntryLine(path, kind, hidden) == line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asChars(data, size);
    const std::optional<storage::ListFileContent> file = storage::decodeListFile(bytes);
    if (!file) {
        FUZZ_CHECK(size <= storage::kListHeaderSize);
        return 0;
    }
    FUZZ_CHECK(file->text.size() == size - storage::kListHeaderSize);

    const std::u16string text = storage::decodeListText(file->text);
    FUZZ_CHECK(text.find(u'\0') == std::u16string::npos);
    const std::vector<std::u16string> lines = storage::splitListText(text);
    // The login's way, line by line from the bytes, finds the same lines.
    FUZZ_CHECK(storage::decodeListLines(file->text) == lines);
    // A NUL is dropped as if it had never been there.
    std::string withoutNuls(file->text);
    std::erase(withoutNuls, '\0');
    FUZZ_CHECK(storage::decodeListLines(withoutNuls) == lines);
    std::size_t lineBytes = 0;
    for (const std::u16string& line : lines) {
        FUZZ_CHECK(line.find_first_of(u"\r\n") == std::u16string::npos);
        checkLine(line);
        lineBytes += line.size();
    }
    // No byte but a break or a NUL is lost: no line is dropped after a NUL.
    FUZZ_CHECK(lineBytes == withoutNuls.size() - static_cast<std::size_t>(std::count_if(
                                                     withoutNuls.begin(), withoutNuls.end(),
                                                     [](char byte) { return byte == '\r' || byte == '\n'; })));

    // Written back, as a save writes the list box's lines.
    const storage::EncodedListFile again = storage::encodeListFile(file->width, lines);
    FUZZ_CHECK(again.exact);
    FUZZ_CHECK(storage::encodeListFile(file->width, storage::encodeListText(lines)) == again.bytes);
    // Into storage a save before left behind, longer or shorter: the same bytes.
    for (std::string reused : {std::string(bytes), std::string(bytes.substr(0, size / 3))}) {
        FUZZ_CHECK(storage::encodeListFileInto(file->width, lines, reused));
        FUZZ_CHECK(reused == again.bytes);
    }
    if (writtenForm(withoutNuls))
        FUZZ_CHECK(again.bytes == std::string(bytes.substr(0, storage::kListHeaderSize)) + withoutNuls);

    // And read once more: the same width and lines, whatever form the file had.
    const std::optional<storage::ListFileContent> reread = storage::decodeListFile(again.bytes);
    if (lines.empty()) {
        FUZZ_CHECK(!reread);
        return 0;
    }
    FUZZ_CHECK(reread && reread->width == file->width);
    FUZZ_CHECK(storage::splitListText(storage::decodeListText(reread->text)) == lines);
    FUZZ_CHECK(storage::decodeListLines(reread->text) == lines);
    return 0;
}
