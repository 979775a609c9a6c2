// The list file: the list box's lines written out behind the width of the
// widest line, and read back at the login.
#include "app/main_window.h"

#include "storage/list_file_format.h"

namespace app {

void MainWindow::saveList() {
    if (!state_.listModified) return;
    if (entryList.count() == 0) {
        // An empty list is kept as no file. The flag stays set, so that every
        // later save repeats the deletion, and undo still returns to the last
        // list that was written.
        runSaveWork([&] { dataFolder_.saveEmptyList(); });
        return;
    }
    // Throws with the old file whole; then nothing here claims the save happened.
    sys::LineStore saved;
    runSaveWork([&] { saved = dataFolder_.saveList(state_.maxItemWidth, entryList.lines()); });
    state_.savedList = std::move(saved);
    state_.savedWidth = state_.maxItemWidth;
    state_.listModified = false;
}

void MainWindow::runSaveWork(const std::function<void()>& work) {
    // The session's end saves here and now: no new work starts once it began,
    // and this save is the last the disk sees of the run.
    if (sessionEnding())
        work();
    else
        runDataFolderWork(work);
}

void MainWindow::saveUnsavedList() {
    if (state_.listModified && entryList.count() == 0 && dataFolder_.emptyListSaved()) return;
    saveList();
}

void MainWindow::loadListFile() {
    std::optional<std::string> bytes;
    runDataFolderWork([&] { bytes = dataFolder_.readList(); });
    if (bytes) loadList(std::move(*bytes));
}

void MainWindow::loadList(std::string bytes) {
    const std::optional<storage::ListFileContent> file = storage::decodeListFile(bytes);
    if (!file) return;

    state_.savedWidth = file->width;
    sys::LineStore lines = storage::decodeListLines(file->text);
    const bool empty = lines.empty();
    // The snapshot is the lines as loaded: it shares their text.
    state_.savedList = lines;
    entryList.setLines(std::move(lines));
    if (!empty) entryList.select(0);
    // The stored width stands for the lines; they are not measured again.
    state_.maxItemWidth = empty ? 0 : state_.savedWidth;
    setExtentForWidth(state_.maxItemWidth);
}

void MainWindow::loadList(DataFolder::Login& login) {
    if (login.listBytes) loadList(std::move(*login.listBytes));
    // A hidden item whose line never reached the list file (a kill, a crash,
    // the end of the session) gets its line back, unsaved.
    for (const std::u16string& line :
         dataFolder_.recoverHides(login.recorded, login.recordedTargets, entryList.lines())) {
        entryList.append(line);
        widenForLine(line);
        state_.listModified = true;
    }
    if (entryList.count() > 0) reconcileEntries(ReconcileVariant::Login);
}

}  // namespace app
