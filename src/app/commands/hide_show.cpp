// Hide and show the selected entry's target, and retag its line.
#include "app/main_window.h"

#include <optional>

#include "app/messages.h"
#include "list/entry_line.h"
#include "targets/target_attributes.h"

namespace app {
namespace {

struct SelectedLine {
    int index;
    list::EntryKind kind;
    std::u16string path;
};

// The selected line, when it names something to hide or show: a line with a kind.
std::optional<SelectedLine> selectedTaggedLine(MainWindow& form) {
    const int index = form.requireSelectedLine();
    if (index < 0) return std::nullopt;
    const std::u16string_view line = form.entryList.line(index);
    const list::EntryKind kind = list::entryKind(line);
    if (kind == list::EntryKind::Neither) return std::nullopt;
    return SelectedLine{index, kind, list::entryPath(line)};
}

// What the disk said, told on the window's thread once the work is done: a
// folder or a file is at the path, whatever the line's kind. When nothing is
// there, the message of the line's kind; when the system cannot tell,
// nothing at all, as when a write fails.
bool targetFound(MainWindow& form, const SelectedLine& line, const sys::ItemStatus& target) {
    if (target.isNotFound())
        form.services().desktop.showMessage(line.kind == list::EntryKind::Folder ? kNoSuchFolder : kNoSuchFile);
    return target.isPresent();
}

}  // namespace

void MainWindow::hideSelected() {
    const std::optional<SelectedLine> line = selectedTaggedLine(*this);
    if (!line) return;
    sys::ItemStatus target;
    bool written = false;
    // The disk is waited for off the window's thread (a share may take its
    // whole timeout); the line changes here, once the work is done.
    runDataFolderWork([&] {
        target = services_.files.status(line->path);
        if (!target.isPresent()) return;
        // Written down first: should the program end before the list is
        // saved, the next login still finds what it hid. Without that, no
        // hide: the error report says why.
        dataFolder_.recordHide(line->path, line->kind);
        // Written even when the target is hidden already: the tag follows the disk.
        written = services_.files.setAttributes(line->path, targets::kHideWord).done;
    });
    if (!targetFound(*this, *line, target) || !written) return;

    std::u16string hiddenLine = list::buildEntryLine(line->path, line->kind, true);
    entryList.replace(line->index, hiddenLine);
    widenForLine(hiddenLine);
    state_.listModified = true;
}

void MainWindow::showSelected() {
    const std::optional<SelectedLine> line = selectedTaggedLine(*this);
    if (!line) return;
    sys::ItemStatus target;
    bool written = false;
    runDiskWork([&] {
        target = services_.files.status(line->path);
        if (!target.isPresent() || !targets::isHiddenWord(target.word)) return;
        written = services_.files.setAttributes(line->path, targets::kShowWord).done;
    });
    if (!targetFound(*this, *line, target) || !written) return;

    // Showing never widens the list: the extent stays as it is.
    entryList.replace(line->index, list::buildEntryLine(line->path, line->kind, false));
    state_.listModified = true;
}

}  // namespace app
