// Opening the selected entry's target through the desktop's default handler.
// Nothing here reads or writes an attribute, so a hidden target opens while it
// stays hidden. What decides is what exists at the path, not the line's tag.
#include "app/main_window.h"
#include "list/entry_line.h"
#include "sys/path.h"
#include "targets/target_messages.h"

namespace app {

void TForm1::OpenSelectedEntry() {
    const int index = RequireSelectedLine();
    if (index < 0) return;
    const std::u16string path = list::EntryPath(ListBox1.line(index));
    if (!services_.files.fileExists(path) && !services_.files.directoryExists(path)) {
        services_.desktop.showMessage(targets::kNothingThere);
        return;
    }
    services_.desktop.openPath(path);
}

void TForm1::mmb1Click() {
    const int index = RequireSelectedLine();
    if (index < 0) return;
    const std::u16string path = list::EntryPath(ListBox1.line(index));
    if (!services_.files.fileExists(path)) {
        services_.desktop.showMessage(targets::kNoSuchFile);
        return;
    }
    services_.desktop.openPath(path);
}

void TForm1::mmn1Click() {
    const int index = RequireSelectedLine();
    if (index < 0) return;
    const std::u16string path = list::EntryPath(ListBox1.line(index));
    if (!services_.files.fileExists(path)) {
        services_.desktop.showMessage(targets::kNoSuchFile);
        return;
    }
    services_.desktop.openPath(sys::parentFolder(path));
}

void TForm1::mmm1Click() {
    const int index = RequireSelectedLine();
    if (index < 0) return;
    const std::u16string path = list::EntryPath(ListBox1.line(index));
    if (!services_.files.directoryExists(path)) {
        services_.desktop.showMessage(targets::kNoSuchFolderToOpen);
        return;
    }
    services_.desktop.openPath(path);
}

}  // namespace app
