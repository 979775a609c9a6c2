// Opening the selected entry's target through the desktop's default handler.
// Nothing here reads or writes an attribute, so a hidden target opens while it
// stays hidden. What decides is what exists at the path, not the line's tag.
#include "app/main_window.h"

#include "app/messages.h"
#include "list/entry_line.h"
#include "sys/path.h"

namespace app {
namespace {

enum class Accepts { FileOrFolder, File, Folder };

struct OpenRule {
    Accepts accepts;
    const std::u16string& refusal;
    bool opensHoldingFolder;
};

bool isAcceptable(sys::FileSystem& files, Accepts accepts, const std::u16string& path) {
    switch (accepts) {
        case Accepts::FileOrFolder: return files.fileExists(path) || files.directoryExists(path);
        case Accepts::File: return files.fileExists(path);
        case Accepts::Folder: return files.directoryExists(path);
    }
    return false;
}

void openWithRule(MainWindow& form, const OpenRule& rule) {
    const int index = form.requireSelectedLine();
    if (index < 0) return;
    const std::u16string path = list::entryPath(form.entryList.line(index));
    Services& services = form.services();
    bool acceptable = false;
    form.runDiskWork([&] { acceptable = isAcceptable(services.files, rule.accepts, path); });
    if (!acceptable) {
        services.desktop.showMessage(rule.refusal);
        return;
    }
    const std::u16string target = rule.opensHoldingFolder ? sys::parentFolder(path) : path;
    services.desktop.openPath(target, noProgramCouldOpen(target));
}

}  // namespace

void MainWindow::openSelected() { openWithRule(*this, {Accepts::FileOrFolder, kNothingThere, false}); }

void MainWindow::openSelectedFile() { openWithRule(*this, {Accepts::File, kNoSuchFile, false}); }

void MainWindow::openFileFolder() { openWithRule(*this, {Accepts::File, kNoSuchFile, true}); }

void MainWindow::openSelectedFolder() { openWithRule(*this, {Accepts::Folder, kNoSuchFolderFullStop, false}); }

}  // namespace app
