// The reconcile pass: run by the login on the lines just read from the list
// file, and by undo on the restored lines.
#include "app/main_window.h"
#include "targets/reconcile.h"
#include "targets/reconcile_pass.h"

namespace app {

void MainWindow::reconcileEntries(ReconcileVariant variant) {
    if (entryList.count() == 0) return;
    const sys::LineStore& lines = entryList.lines();
    // The disk is waited for off the window's thread; the list box changes
    // here, once every line's outcome is known. The entries view the lines,
    // which stay as they are until then.
    std::vector<targets::LineOutcome> outcomes;
    runDiskWork([&] {
        std::deque<std::u16string> convertedPaths;
        const std::vector<targets::RecordedEntry> entries =
            targets::readRecordedEntries(lines, variant == ReconcileVariant::Login, convertedPaths);
        outcomes = targets::reconcileTargets(services_.files, entries);
    });
    std::size_t lostCount = 0;
    for (const targets::LineOutcome outcome : outcomes)
        if (outcome == targets::LineOutcome::Remove) ++lostCount;
    if (lostCount > 0) {
        // The kept lines go back at once: removing lines one at a time from a
        // long list would move every later line each time. They share the
        // text of the lines they come from.
        entryList.setLines(lines.keepOnly([&](std::size_t i) { return outcomes[i] == targets::LineOutcome::Keep; }));
        measureWidestLine();
        state_.listModified = true;
    }
    if (entryList.count() > 0) entryList.select(0);
    if (variant == ReconcileVariant::Login) setFocus(&entryList);
}

}  // namespace app
