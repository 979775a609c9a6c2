// The list file: the list box's lines written out behind the width of the
// widest line, and read back at the login.
#include "app/main_window.h"

#include "app/data_file_read.h"
#include "storage/list_file_format.h"
#include "storage/list_text.h"
#include "sys/cp1251.h"
#include "sys/error_text.h"
#include "sys/system_error.h"

namespace app {

void MainWindow::saveList() {
    if (!state_.ListModified) return;
    if (entryList.count() == 0) {
        // An empty list is kept as no file. The flag stays set, so that every
        // later save or close repeats the deletion, and undo still returns to
        // the last list that was written.
        if (services_.files.fileExists(state_.ListFilePath)) services_.files.deleteFile(state_.ListFilePath);
        forgetSavedHides();
        return;
    }
    const storage::EncodedListFile file = storage::EncodeListFile(state_.MaxItemWidth, entryList.lines());
    // Throws with the old file whole; then nothing here claims the save happened.
    services_.files.replaceFile(state_.ListFilePath, file.bytes);
    // The snapshot is the text as the file now reads back: the lines
    // themselves unless some character became '?'.
    if (file.exact) {
        storage::JoinListText(entryList.lines(), state_.SavedListText);
    } else {
        state_.SavedListText = sys::cp1251::decode(std::string_view(file.bytes).substr(storage::kListHeaderSize));
    }
    state_.SavedWidth = state_.MaxItemWidth;
    state_.ListModified = false;
    forgetSavedHides();
}

std::optional<std::string> MainWindow::readListFile() {
    return readDataFile(services_.files, state_.ListFilePath, storage::kMaxListFileBytes);
}

void MainWindow::loadListFile() {
    if (const std::optional<std::string> bytes = readListFile()) loadList(*bytes);
}

void MainWindow::loadList(std::string_view bytes) {
    const std::optional<storage::ListFileContent> file = storage::DecodeListFile(bytes);
    if (!file) return;

    state_.SavedWidth = file->width;
    std::u16string text = storage::DecodeListText(file->text);
    std::vector<std::u16string> lines = storage::SplitListText(text);
    const bool empty = lines.empty();
    entryList.setLines(std::move(lines));
    if (!empty) entryList.select(0);
    // The stored width stands for the lines; they are not measured again.
    state_.MaxItemWidth = empty ? 0 : state_.SavedWidth;
    setExtentForWidth(state_.MaxItemWidth);
    state_.SavedListText = std::move(text);
}

}  // namespace app
