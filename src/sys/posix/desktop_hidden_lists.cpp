#include "sys/posix/desktop_hidden_lists.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "sys/posix/file_io.h"
#include "sys/posix/instance_id.h"

namespace sys::posix {
namespace {

constexpr const char* kListName = ".hidden";
// Far beyond any list a person keeps; a bigger file is not ours to rewrite.
constexpr std::size_t kLargestList = 4 * 1024 * 1024;
constexpr AttributeWord kSystemHidden = kAttributeSystem | kAttributeHidden;
// Read and write bits only.
constexpr mode_t kListPermissions = 0666;

std::string listPath(const std::string& folder) { return pathIn(folder, kListName); }

// The list as it is on disk: empty when there is none; nothing when it is no
// regular file of ours to rewrite (a link, a fifo, too big, unreadable).
struct ListOnDisk {
    std::string text;
    std::optional<struct stat> info;  // set when the file exists
};

std::optional<ListOnDisk> readList(const std::string& folder) {
    WholeFile file = readWholeFile(listPath(folder), kLargestList, Links::Refuse);
    if (file.result == WholeFile::Result::Read) return ListOnDisk{std::move(file.bytes), file.info};
    if (file.result == WholeFile::Result::CannotOpen && file.error == ENOENT) return ListOnDisk{};
    return std::nullopt;
}

}  // namespace

DesktopHiddenLists::DesktopHiddenLists(VolumeWords& words, PosixCalls& calls)
    : words_(words), calls_(calls), id_(newInstanceId()) {}

// Each thread's last folder, held: a pass meets one folder for many lines in
// a row, and then asks no shared lock for it.
struct DesktopHiddenLists::LastFolder {
    std::uint64_t owner = 0;
    std::string spelling;
    std::shared_ptr<FolderList> list;  // counted among its users
    std::uint64_t pass = 0;

    void drop() {
        if (list) list->users.fetch_sub(1, std::memory_order_release);
        list.reset();
    }
    ~LastFolder() { drop(); }
};

DesktopHiddenLists::LastFolder& DesktopHiddenLists::lastFolder() {
    thread_local LastFolder last;
    return last;
}

void DesktopHiddenLists::afterWrite(const std::string& itemPath, AttributeWord word) {
    if (word != kInvalidAttributes) keepInStep(itemPath, (word & kAttributeHidden) != 0, false);
}

void DesktopHiddenLists::afterRead(const std::string& itemPath, AttributeWord word) {
    if (word != kInvalidAttributes) keepInStep(itemPath, (word & kAttributeHidden) != 0, true);
}

void DesktopHiddenLists::keepInStep(const std::string& itemPath, bool listed, bool trustPassCopy) {
    const FolderAndNameView item = splitPathView(itemPath);
    if (!fitsHiddenList(item.name)) return;

    const FolderInPass folder = listOf(item.folder);
    FolderList& list = folder.list;
    const std::lock_guard<ShortLock> hold(list.lock);
    if (trustPassCopy && list.known && list.pass == folder.pass) {
        if (!list.usable || list.names.inStep(item.name, listed)) return;
    }
    list.usable = edit(std::string(item.folder), list, item.name, listed);
    // Only a pass's own reading starts a copy it trusts: a list touched by a
    // single command a moment before is read again when the pass comes to it.
    if (trustPassCopy) {
        list.known = true;
        list.pass = folder.pass;
    }
}

DesktopHiddenLists::FolderInPass DesktopHiddenLists::listOf(std::string_view folder) {
    const bool expired = cacheExpiry_.expiredAt(calls_.now());
    LastFolder& last = lastFolder();
    // Held since it was found, so it is still the folder's one list.
    if (!expired && last.owner == id_ && last.list && last.spelling == folder &&
        last.pass == pass_.load(std::memory_order_acquire))
        return {*last.list, last.pass};

    std::shared_ptr<FolderList> found;
    std::uint64_t pass = 0;
    {
        const std::lock_guard<ShortLock> hold(lock_);
        if (expired) {
            // A new pass trusts no copy of an earlier one. A list that a
            // thread holds stays, so that one folder never has two lists,
            // each edited on its own.
            ++pass_;
            std::erase_if(folders_, [](const auto& entry) { return entry.second->users == 0; });
            std::erase_if(foldersByIdentity_, [](const auto& entry) { return entry.second->users == 0; });
        }
        const auto known = folders_.find(folder);
        if (known != folders_.end()) {
            found = known->second;
            ++found->users;
            pass = pass_;
        }
    }
    const std::string spelling(folder);
    if (!found) {
        // A spelling met for the first time in this pass: which folder it
        // names is asked outside the lock, so that a slow volume holds up no other.
        struct stat info {};
        const bool identified = ::stat(spelling.c_str(), &info) == 0;
        const std::lock_guard<ShortLock> hold(lock_);
        std::shared_ptr<FolderList>& bySpelling = folders_[spelling];
        if (!bySpelling && identified) {
            std::shared_ptr<FolderList>& byIdentity = foldersByIdentity_[{info.st_dev, info.st_ino}];
            if (!byIdentity) byIdentity = std::make_shared<FolderList>();
            bySpelling = byIdentity;
        }
        if (!bySpelling) bySpelling = std::make_shared<FolderList>();
        found = bySpelling;
        ++found->users;
        pass = pass_;
    }
    last.drop();
    last.owner = id_;
    last.spelling = spelling;
    last.list = std::move(found);
    last.pass = pass;
    return {*last.list, pass};
}

// Reads the list afresh and rewrites it when the name is not as asked; the
// names kept for the pass follow what is now on disk. False when the list is
// not to be touched again in this pass.
bool DesktopHiddenLists::edit(const std::string& folder, FolderList& list, std::string_view name, bool listed) {
    const std::optional<ListOnDisk> onDisk = readList(folder);
    if (!onDisk) return false;
    const std::optional<std::string> edited = editHiddenList(onDisk->text, name, listed);
    if (!edited) {
        list.names = HiddenNames(onDisk->text);
        return true;
    }
    const bool done = edited->empty() ? ::unlink(listPath(folder).c_str()) == 0 || errno == ENOENT
                                      : replace(folder, *edited, onDisk->info ? &*onDisk->info : nullptr);
    if (!done) return false;
    list.names = HiddenNames(*edited);
    return true;
}

// Writes the new list beside the old one, hides it, flushes it and renames
// it into place: readers see the old list or the new one, never a part.
bool DesktopHiddenLists::replace(const std::string& folder, const std::string& text, const struct stat* old) {
    struct stat info {};
    bool hideable = false;
    ReplaceSteps steps;
    // A new list is readable as any new file is: the process's umask applies.
    steps.mode = kListPermissions;
    steps.beforeRename = [&](int fd) {
        if (old) {
            // Readable and writable by whoever could before, and by nobody
            // more: the old file may be anyone's, planted with any mode, and
            // a list is never a program, nor set-ID, nor sticky.
            if (::fchmod(fd, old->st_mode & kListPermissions) != 0) return errno;
            if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
                // Not ours to give away: the list stays ours, readable as before.
            }
        }
        // On a volume that Windows, Samba or Wine read, the list is theirs to
        // hide too; where the volume refuses, the list still serves the desktop.
        // Written on the open file: no name of it is trusted.
        hideable = ::fstat(fd, &info) == 0;
        if (hideable) words_.writeOpen(fd, listPath(folder), info, kSystemHidden);
        return 0;
    };
    // NTFS marks a renamed file ARCHIVE, as Windows does: hidden once more,
    // on the file still held open.
    steps.afterRename = [&](int fd) {
        if (hideable) words_.writeOpen(fd, listPath(folder), info, kSystemHidden);
    };
    // The word is the record: a list whose rename a crash undoes is mended
    // by the next pass, so it costs no flush of the folder.
    steps.flushFolder = false;
    return static_cast<bool>(replaceAtomically(calls_, listPath(folder), text, steps));
}

}  // namespace sys::posix
