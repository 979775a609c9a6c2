// Undo: back to the list as last loaded or saved, and its targets back to the
// states its lines record.
#include "app/main_window.h"

#include <algorithm>

namespace app {

void MainWindow::undoChanges() {
    if (!state_.listModified) return;
    sys::LineStore restored = state_.savedList;
    // The disk's side in one go, off the window's thread: the record's hides,
    // and the pass that brings each restored line's target to its state.
    // Should the restored lines' hides not be written down, the undo ends
    // here, with nothing changed.
    DataFolder::Undone undone;
    if (!restored.empty() || dataFolder_.keepsHides()) runDataFolderWork([&] { undone = dataFolder_.undo(restored); });

    const bool restoredLines = !restored.empty();
    const std::size_t restoredCount = restored.size();
    // Most undos keep every restored line: then the lines go in as they are.
    if (std::find(undone.outcomes.begin(), undone.outcomes.end(), targets::LineOutcome::Remove) !=
        undone.outcomes.end())
        restored = restored.keepOnly([&](std::size_t i) {
            return i >= undone.outcomes.size() || undone.outcomes[i] == targets::LineOutcome::Keep;
        });
    const bool lost = restored.size() < restoredCount;
    entryList.setLines(std::move(restored));
    if (restoredLines) {
        state_.maxItemWidth = state_.savedWidth;
        setExtentForWidth(state_.savedWidth);
    }
    for (const std::u16string& line : undone.relisted) {
        entryList.append(line);
        widenForLine(line);
    }
    if (lost) {
        measureWidestLine();
        state_.listModified = true;
    }
    if (entryList.count() > 0) entryList.select(0);
}

}  // namespace app
