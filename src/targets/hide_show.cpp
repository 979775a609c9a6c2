// Hide and show the selected entry's target, and retag its line.
#include "app/main_window.h"
#include "list/entry_line.h"
#include "targets/target_attributes.h"
#include "targets/target_messages.h"

namespace app {
namespace {

// Whether anything is there to hide or show: a folder or a file will do,
// whatever the line's kind. When nothing is, the message of the line's kind.
bool TargetIsThere(Services& services, list::EntryKindValue kind, const std::u16string& path) {
    if (services.files.fileExists(path) || services.files.directoryExists(path)) return true;
    services.desktop.showMessage(kind == list::EntryKindValue::Folder ? targets::kNoSuchFolder : targets::kNoSuchFile);
    return false;
}

}  // namespace

void TForm1::mmcClick() {
    const int index = RequireSelectedLine();
    if (index < 0) return;
    const std::u16string& line = ListBox1.line(index);
    const list::EntryKindValue kind = list::EntryKind(line);
    if (kind == list::EntryKindValue::Neither) return;
    const std::u16string path = list::EntryPath(line);
    if (!TargetIsThere(services_, kind, path)) return;
    // Written even when the target is hidden already: the tag follows the disk.
    if (!services_.files.setAttributes(path, targets::kHideWord)) return;

    std::u16string hiddenLine = list::BuildEntryLine(path, kind, true);
    ListBox1.replace(index, hiddenLine);
    WidenForLine(hiddenLine);
    state_.ListModified = true;
}

void TForm1::mmpClick() {
    const int index = RequireSelectedLine();
    if (index < 0) return;
    const std::u16string& line = ListBox1.line(index);
    const list::EntryKindValue kind = list::EntryKind(line);
    if (kind == list::EntryKindValue::Neither) return;
    const std::u16string path = list::EntryPath(line);
    if (!TargetIsThere(services_, kind, path)) return;
    if (!targets::IsTargetHidden(services_.files, path)) return;
    if (!services_.files.setAttributes(path, targets::kShowWord)) return;

    // Showing never widens the list: the extent stays as it is.
    ListBox1.replace(index, list::BuildEntryLine(path, kind, false));
    state_.ListModified = true;
}

}  // namespace app
