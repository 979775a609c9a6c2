#include "list_tree.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "access_control/password_file.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "support/trivial_crypto.h"
#include "sys/unicode.h"

namespace bench {
namespace {

constexpr std::size_t kTargetsPerFolder = 1000;
constexpr char kHiddenWord[] = "0x6";  // the form the Linux layer writes
constexpr int kPixelsPerCodeUnit = 7;  // the headless measure
constexpr unsigned kPasswordIterations = 1000;

// mkdtemp overwrites the X's in place, so it needs a writable string, and the returned pattern is
// the folder's real name.
std::filesystem::path makeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "deduvuvu-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void hide(const std::string& path) {
    // The size less one leaves out the terminating zero, so the stored value is the three
    // characters alone.
    if (::setxattr(path.c_str(), "user.DOSATTRIB", kHiddenWord, sizeof kHiddenWord - 1, 0) != 0)
        throw std::runtime_error("setxattr failed on " + path + ": user extended attributes needed");
}

std::map<std::size_t, std::unique_ptr<ListTree>>& trees() {
    static std::map<std::size_t, std::unique_ptr<ListTree>> made;
    return made;
}

}  // namespace

ListTree::ListTree(std::size_t entries) : root_(makeTemporaryFolder()) {
    const std::filesystem::path targetsRoot = root_ / "targets";
    std::filesystem::create_directory(targetsRoot);
    targets_.reserve(entries);
    lines_.reserve(entries);
    std::size_t widest = 0;
    std::string desktopList;  // the folder's `.hidden`, as the Linux layer keeps it
    for (std::size_t i = 0; i < entries; ++i) {
        const std::filesystem::path folder = targetsRoot / ("group" + std::to_string(i / kTargetsPerFolder));
        if (i % kTargetsPerFolder == 0) std::filesystem::create_directory(folder);
        const bool isFolder = i % 2 == 0;
        const std::string name = (isFolder ? "folder " : "file ") + std::to_string(i);
        const std::string path = (folder / name).string();
        if (isFolder) {
            std::filesystem::create_directory(path);
        } else {
            std::ofstream{path};
        }
        hide(path);
        desktopList += name + "\n";
        if ((i + 1) % kTargetsPerFolder == 0 || i + 1 == entries) {
            std::ofstream(folder / ".hidden", std::ios::binary) << desktopList;
            desktopList.clear();
        }
        targets_.push_back(path);
        lines_.push_back(list::buildEntryLine(sys::utf8ToUtf16(path),
                                              isFolder ? list::EntryKind::Folder : list::EntryKind::File, true));
        widest = std::max(widest, lines_.back().size());
    }
    const std::string text = storage::encodeListText(lines_);
    listFile_ = storage::encodeListFile(static_cast<std::int32_t>(widest * kPixelsPerCodeUnit), text);

    const std::filesystem::path dataFolder = this->dataFolder();
    std::filesystem::create_directory(dataFolder);
    hide(dataFolder.string());
    std::ofstream(root_ / ".hidden", std::ios::binary) << "Vevuzo rovi\n";
    std::ofstream(dataFolder / "Vevuzo rovi KZ.ini", std::ios::binary) << listFile_;
    // Every login is one of an existing password, the first timed one too.
    support::TrivialCrypto crypto;
    std::ofstream(dataFolder / "Password KZ.ini", std::ios::binary)
        << access_control::makePasswordFile(kPassword, crypto, kPasswordIterations);
    // The tree reaches the disk before anything is timed: its writing back
    // falls into no measurement, and no timed flush waits for it.
    ::sync();
}

ListTree::~ListTree() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(root_, ignored);
}

std::u16string ListTree::workDir() const { return sys::utf8ToUtf16(root_.string()); }

ListTree& ListTree::forSize(std::size_t entries) {
    // Indexing inserts a null pointer for a new size; if construction throws, it stays null and
    // the next call tries again.
    std::unique_ptr<ListTree>& tree = trees()[entries];
    if (!tree) tree = std::make_unique<ListTree>(entries);
    return *tree;
}

// Destroys the trees and their folders, so references obtained from forSize must not be used
// afterwards.
void ListTree::removeAll() { trees().clear(); }

}  // namespace bench
