// Undo: back to the list as last loaded or saved, and its targets back to the
// states its lines record.
#include "app/main_window.h"
#include "list/entry_line.h"
#include "storage/list_text.h"
#include "targets/reconcile_pass.h"

namespace app {

void MainWindow::undoChanges() {
    if (!state_.listModified) return;
    entryList.setLines(storage::splitListText(state_.savedListText));
    // Hides since the save whose lines the saved list does not hold are
    // undone too; before, they stayed hidden with no line to find them by.
    dataFolder_.undoHides(entryList.lines());
    if (entryList.count() == 0) return;

    // Everything the saved lines name is shown first, whatever the line's
    // kind; the reconcile pass below hides again what they record hidden.
    std::vector<std::u16string> paths;
    paths.reserve(entryList.lines().size());
    for (const std::u16string& line : entryList.lines()) paths.push_back(list::entryPath(line));
    runDiskWork([&] { targets::showHiddenTargets(services_.files, paths); });
    state_.maxItemWidth = state_.savedWidth;
    setExtentForWidth(state_.savedWidth);
    reconcileEntries(ReconcileVariant::Undo);
}

}  // namespace app
