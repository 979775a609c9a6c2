// The reconcile pass: run by the login on the lines just read from the list
// file, and by undo on the restored lines.
#include "app/main_window.h"
#include "targets/busy_cursor.h"
#include "targets/reconcile.h"

namespace app {

void TForm1::ReconcileEntries(ReconcileVariant variant) {
    if (ListBox1.count() == 0) return;
    {
        targets::BusyCursor busy(services_.desktop);
        // Kept lines are gathered and put back at once: removing lines one at
        // a time from a long list would move every later line each time.
        std::vector<std::u16string> kept;
        kept.reserve(static_cast<std::size_t>(ListBox1.count()));
        for (const std::u16string& line : ListBox1.lines()) {
            const targets::RecordedEntry entry = variant == ReconcileVariant::Login
                                                     ? targets::ReadRecordedEntryCp1251(line)
                                                     : targets::ReadRecordedEntry(line);
            if (targets::ReconcileTarget(services_.files, entry) == targets::LineOutcome::Keep) kept.push_back(line);
        }
        if (kept.size() != ListBox1.lines().size()) {
            ListBox1.setLines(std::move(kept));
            RecalcMaxWidth();
            state_.ListModified = true;
        }
        if (ListBox1.count() > 0) ListBox1.select(0);
    }
    if (variant == ReconcileVariant::Login) setFocus(&ListBox1);
}

}  // namespace app
