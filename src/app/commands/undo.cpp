// Undo: back to the list as last loaded or saved, and its targets back to the
// states its lines record.
#include "app/main_window.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "targets/reconcile_pass.h"

namespace app {

void MainWindow::undoChanges() {
    if (!state_.listModified) return;
    std::vector<std::u16string> restored = storage::decodeListLines(state_.savedListText);
    // Everything the saved lines name is shown first, whatever the line's
    // kind; the reconcile pass below hides again what they record hidden.
    std::vector<std::u16string> paths;
    paths.reserve(restored.size());
    for (const std::u16string& line : restored) paths.push_back(list::entryPath(line));
    // The record's side first: this run's hides that no restored line names
    // are undone too, and an earlier run's hide that no restored line names
    // gets its line back, as at the login. Should the restored lines' hides
    // not be written down, the undo ends here, with nothing changed.
    std::vector<std::u16string> relisted;
    if (!restored.empty() || dataFolder_.keepsHides()) {
        runDiskWork([&] {
            relisted = dataFolder_.undoHides(restored, [&] { targets::showHiddenTargets(services_.files, paths); });
        });
    }
    const bool restoredLines = !restored.empty();
    entryList.setLines(std::move(restored));
    if (restoredLines) {
        state_.maxItemWidth = state_.savedWidth;
        setExtentForWidth(state_.savedWidth);
    }
    for (const std::u16string& line : relisted) {
        entryList.append(line);
        widenForLine(line);
    }
    reconcileEntries(ReconcileVariant::Undo);
}

}  // namespace app
