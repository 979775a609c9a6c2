// Hide and show the selected entry's target, and retag its line.
#include "app/main_window.h"

#include <optional>

#include "app/messages.h"
#include "list/entry_line.h"
#include "targets/target_attributes.h"

namespace app {
namespace {

struct SelectedTarget {
    int index;
    list::EntryKind kind;
    std::u16string path;
    sys::AttributeWord word;
};

// The selected line's target, when there is one to hide or show: the line has
// a kind, and a folder or a file is at its path, whatever the line's kind.
// When nothing is there, the message of the line's kind; when the system
// cannot tell, nothing at all, as when a write fails.
std::optional<SelectedTarget> selectedExistingTarget(MainWindow& form) {
    const int index = form.requireSelectedLine();
    if (index < 0) return std::nullopt;
    const std::u16string& line = form.entryList.line(index);
    const list::EntryKind kind = list::entryKind(line);
    if (kind == list::EntryKind::Neither) return std::nullopt;
    std::u16string path = list::entryPath(line);
    Services& services = form.services();
    const sys::ItemStatus target = services.files.status(path);
    if (target.isCannotTell()) return std::nullopt;
    if (target.isNotFound()) {
        services.desktop.showMessage(kind == list::EntryKind::Folder ? kNoSuchFolder : kNoSuchFile);
        return std::nullopt;
    }
    return SelectedTarget{index, kind, std::move(path), target.word};
}

}  // namespace

void MainWindow::hideSelected() {
    const std::optional<SelectedTarget> target = selectedExistingTarget(*this);
    if (!target) return;
    // Written down first: should the program end before the list is saved,
    // the next login still finds what it hid. Without that, no hide: the
    // error report says why.
    dataFolder_.recordHide(target->path, target->kind);
    // Written even when the target is hidden already: the tag follows the disk.
    if (!services_.files.setAttributes(target->path, targets::kHideWord)) return;

    std::u16string hiddenLine = list::buildEntryLine(target->path, target->kind, true);
    entryList.replace(target->index, hiddenLine);
    widenForLine(hiddenLine);
    state_.listModified = true;
}

void MainWindow::showSelected() {
    const std::optional<SelectedTarget> target = selectedExistingTarget(*this);
    if (!target) return;
    if (!targets::isHiddenWord(target->word)) return;
    if (!services_.files.setAttributes(target->path, targets::kShowWord)) return;

    // Showing never widens the list: the extent stays as it is.
    entryList.replace(target->index, list::buildEntryLine(target->path, target->kind, false));
    state_.listModified = true;
}

}  // namespace app
