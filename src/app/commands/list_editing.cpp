// Adding and removing entries. New lines come from the folder browser, the
// file dialog or a drop, and always start with a shown tag. Removing a line
// leaves its target as it is: a hidden item stays hidden and is no longer
// tracked.
#include "app/main_window.h"

#include "app/messages.h"
#include "list/entry_line.h"
#include "list/storable_path.h"

namespace app {
namespace {
const std::u16string kFolderBrowserTitle = u"Выберите папку";
}  // namespace

// The program's own executable is never listed: hiding it would hide the way
// back to everything else. Letter case counts.
bool MainWindow::isOwnProgram(const std::u16string& path) const { return path == state_.ownExePath; }

void MainWindow::addFolder() {
    std::optional<std::u16string> chosen = services_.desktop.browseForFolder(kFolderBrowserTitle);
    if (!chosen) return;
    if (!list::isStorablePath(*chosen)) {
        services_.desktop.showMessage(list::kUnstorablePathMessage);
        return;
    }
    bool exists = false;
    runDiskWork([&] { exists = services_.files.directoryExists(*chosen); });
    if (!exists) {
        services_.desktop.showMessage(kNoSuchFolderFullStop);
        return;
    }
    addFolder(*chosen);
}

void MainWindow::addFolder(const std::u16string& path) {
    const std::u16string line = list::buildEntryLine(path, list::EntryKind::Folder, false);
    entryList.append(line);
    entryList.select(entryList.count() - 1);
    widenForLine(line);
    state_.listModified = true;
}

void MainWindow::addFiles() {
    std::optional<std::vector<std::u16string>> chosen = services_.desktop.chooseFiles();
    if (!chosen) return;
    bool refused = false;
    std::vector<std::u16string> storable;
    for (std::u16string& path : *chosen) {
        if (list::isStorablePath(path))
            storable.push_back(std::move(path));
        else
            refused = true;
    }
    std::vector<std::u16string> found;
    if (!storable.empty())
        runDiskWork([&] {
            for (std::u16string& path : storable)
                if (services_.files.fileExists(path)) found.push_back(std::move(path));
        });
    addFiles(found);
    if (refused) services_.desktop.showMessage(list::kUnstorablePathMessage);
}

void MainWindow::addFiles(const std::vector<std::u16string>& paths) {
    for (const std::u16string& path : paths) {
        if (isOwnProgram(path)) continue;
        const std::u16string line = list::buildEntryLine(path, list::EntryKind::File, false);
        entryList.append(line);
        widenForLine(line);
    }
    // A confirmed dialog counts as a change even when every path was skipped,
    // unless the list is still empty.
    if (entryList.count() > 0) {
        entryList.select(entryList.count() - 1);
        state_.listModified = true;
    }
}

void MainWindow::dropItems(const ui::DroppedItems& drop) {
    if (locked()) return;  // released unread
    services_.desktop.activate(*this);
    const std::vector<std::u16string>& droppedItems = drop.read();
    if (droppedItems.empty()) return;

    // Only the first item counts, however long its path.
    const std::u16string& path = droppedItems.front();
    if (!list::isStorablePath(path)) {
        services_.desktop.showMessage(list::kUnstorablePathMessage);
        return;
    }
    // A folder is never taken for a file: it is tested first.
    bool folder = false;
    bool file = false;
    runDiskWork([&] {
        folder = services_.files.directoryExists(path);
        file = !folder && services_.files.fileExists(path);
    });
    if (folder) {
        addFolder(path);
        return;
    }
    // The program itself dropped on its window is no change at all.
    if (file && !isOwnProgram(path)) addFiles({path});
}

void MainWindow::deleteSelected() {
    const int selected = requireSelectedLine();
    if (selected < 0) return;
    entryList.remove(selected);
    measureWidestLine();
    state_.listModified = true;
}

void MainWindow::deleteAll() {
    entryList.clear();
    state_.listModified = true;
    state_.maxItemWidth = 0;
    setExtentForWidth(0);
}

}  // namespace app
