// Undo: back to the list as last loaded or saved, and its targets back to the
// states its lines record.
#include "app/main_window.h"
#include "list/entry_line.h"
#include "targets/busy_cursor.h"
#include "targets/target_attributes.h"

namespace app {
namespace {

// The lines of a list text as a list box takes them: a line ends at CR LF, a
// lone CR or a lone LF, a break at the very end adds no empty line, and a NUL
// ends the text.
std::vector<std::u16string> SplitListText(std::u16string_view text) {
    text = text.substr(0, text.find(u'\0'));
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == u'\r' && start < text.size() && text[start] == u'\n') ++start;
    }
    return lines;
}

}  // namespace

void TForm1::mmoClick() {
    if (!state_.ListModified) return;
    ListBox1.setLines(SplitListText(state_.SavedListText));
    if (ListBox1.count() == 0) return;

    {
        // Everything the saved lines name is shown first, whatever the line's
        // kind; the reconcile pass below hides again what they record hidden.
        targets::BusyCursor busy(services_.desktop);
        for (const std::u16string& line : ListBox1.lines()) {
            const std::u16string path = list::EntryPath(line);
            if (targets::IsTargetHidden(services_.files, path)) services_.files.setAttributes(path, targets::kShowWord);
        }
    }
    state_.MaxItemWidth = state_.SavedWidth;
    SetHorizontalExtentForWidth(state_.SavedWidth);
    ReconcileEntries(ReconcileVariant::Undo);
}

}  // namespace app
