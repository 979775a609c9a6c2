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

void TForm1::mmopClick() {
    std::u16string path;
    if (state_.DropKind != DropKind::None) {
        // The drop handler has just found an existing folder here.
        state_.DropKind = DropKind::None;
        path = state_.DroppedPath;
    } else {
        std::optional<std::u16string> chosen = services_.desktop.browseForFolder(kFolderBrowserTitle);
        if (!chosen) return;
        if (!list::IsStorablePath(*chosen)) {
            services_.desktop.showMessage(list::kUnstorablePathMessage);
            return;
        }
        if (!services_.files.directoryExists(*chosen)) {
            services_.desktop.showMessage(kNoSuchFolderFullStop);
            return;
        }
        path = std::move(*chosen);
    }
    const std::u16string line = list::BuildEntryLine(path, list::EntryKindValue::Folder, false);
    ListBox1.append(line);
    ListBox1.select(ListBox1.count() - 1);
    WidenForLine(line);
    state_.ListModified = true;
}

void TForm1::mmofClick() {
    bool refused = false;
    const auto addFile = [this](const std::u16string& path) {
        const std::u16string line = list::BuildEntryLine(path, list::EntryKindValue::File, false);
        ListBox1.append(line);
        WidenForLine(line);
    };

    if (state_.DropKind != DropKind::None) {
        // The drop handler has just found an existing file here.
        state_.DropKind = DropKind::None;
        if (state_.DroppedPath == state_.OwnExePath) return;
        addFile(state_.DroppedPath);
    } else {
        std::optional<std::vector<std::u16string>> chosen = services_.desktop.chooseFiles();
        if (!chosen) return;
        for (const std::u16string& path : *chosen) {
            if (!list::IsStorablePath(path)) {
                refused = true;
                continue;
            }
            if (!services_.files.fileExists(path)) continue;
            if (path == state_.OwnExePath) continue;  // letter case counts
            addFile(path);
        }
    }

    // A confirmed dialog counts as a change even when every path was skipped,
    // unless the list is still empty.
    if (ListBox1.count() > 0) {
        ListBox1.select(ListBox1.count() - 1);
        state_.ListModified = true;
    }
    if (refused) services_.desktop.showMessage(list::kUnstorablePathMessage);
}

void TForm1::WMDropFiles(const ui::DroppedItems& drop) {
    if (locked()) return;  // released unread
    services_.desktop.activate(*this);
    const std::vector<std::u16string>& droppedItems = drop.read();
    if (droppedItems.empty()) return;

    // Only the first item counts, however long its path.
    const std::u16string& path = droppedItems.front();
    if (!list::IsStorablePath(path)) {
        services_.desktop.showMessage(list::kUnstorablePathMessage);
        return;
    }
    state_.DroppedPath = path;
    // A folder is never taken for a file: it is tested first.
    if (services_.files.directoryExists(path)) {
        state_.DropKind = DropKind::FolderPending;
        mmopClick();
        return;
    }
    if (services_.files.fileExists(path)) {
        state_.DropKind = DropKind::FilePending;
        mmofClick();
    }
}

void TForm1::mmuClick() {
    const int selected = RequireSelectedLine();
    if (selected < 0) return;
    ListBox1.remove(selected);
    RecalcMaxWidth();
    state_.ListModified = true;
}

void TForm1::mmuvClick() {
    ListBox1.clear();
    state_.ListModified = true;
    state_.MaxItemWidth = 0;
    SetHorizontalExtentForWidth(0);
}

}  // namespace app
