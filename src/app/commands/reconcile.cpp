// The reconcile pass: run by the login on the lines just read from the list
// file, and by undo on the restored lines.
#include "app/main_window.h"
#include "targets/reconcile.h"
#include "ui/busy_cursor.h"

namespace app {

void TForm1::ReconcileEntries(ReconcileVariant variant) {
    if (ListBox1.count() == 0) return;
    {
        ui::BusyCursor busy(services_.desktop);
        const std::vector<std::u16string>& lines = ListBox1.lines();
        std::vector<bool> lost(lines.size(), false);
        std::size_t lostCount = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const targets::RecordedEntry entry = variant == ReconcileVariant::Login
                                                     ? targets::ReadRecordedEntryCp1251(lines[i])
                                                     : targets::ReadRecordedEntry(lines[i]);
            if (targets::ReconcileTarget(services_.files, entry) == targets::LineOutcome::Keep) continue;
            lost[i] = true;
            ++lostCount;
        }
        if (lostCount > 0) {
            // The kept lines go back at once: removing lines one at a time
            // from a long list would move every later line each time.
            std::vector<std::u16string> kept;
            kept.reserve(lines.size() - lostCount);
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (!lost[i]) kept.push_back(lines[i]);
            ListBox1.setLines(std::move(kept));
            RecalcMaxWidth();
            state_.ListModified = true;
        }
        if (ListBox1.count() > 0) ListBox1.select(0);
    }
    if (variant == ReconcileVariant::Login) setFocus(&ListBox1);
}

}  // namespace app
