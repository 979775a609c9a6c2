#include "sys/posix/desktop_hidden_lists.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "sys/posix/file_io.h"

namespace sys::posix {
namespace {

constexpr const char* kListName = ".hidden";
// Far beyond any list a person keeps; a bigger file is not ours to rewrite.
constexpr std::size_t kLargestList = 4 * 1024 * 1024;
constexpr AttributeWord kSystemHidden = kAttributeSystem | kAttributeHidden;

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
    FolderList& list = *folder.list;
    struct GiveBack {
        DesktopHiddenLists& lists;
        FolderList& list;
        ~GiveBack() { lists.release(list); }
    } const giveBack{*this, list};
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
    {
        const std::lock_guard<ShortLock> hold(lock_);
        if (cacheExpiry_.expiredAt(calls_.now())) {
            // A new pass trusts no copy of an earlier one. A list that another
            // thread is still editing stays, so that one folder never has two
            // lists, each edited on its own.
            ++pass_;
            std::erase_if(folders_, [](const auto& entry) { return entry.second->users == 0; });
            std::erase_if(foldersByIdentity_, [](const auto& entry) { return entry.second->users == 0; });
        }
        const auto known = folders_.find(folder);
        if (known != folders_.end()) {
            ++known->second->users;
            return {known->second, pass_};
        }
    }
    // A spelling met for the first time in this pass: which folder it names
    // is asked outside the lock, so that a slow volume holds up no other.
    struct stat info {};
    const std::string spelling(folder);
    const bool identified = ::stat(spelling.c_str(), &info) == 0;
    const std::lock_guard<ShortLock> hold(lock_);
    std::shared_ptr<FolderList>& bySpelling = folders_[spelling];
    if (!bySpelling && identified) {
        std::shared_ptr<FolderList>& byIdentity = foldersByIdentity_[{info.st_dev, info.st_ino}];
        if (!byIdentity) byIdentity = std::make_shared<FolderList>();
        bySpelling = byIdentity;
    }
    if (!bySpelling) bySpelling = std::make_shared<FolderList>();
    ++bySpelling->users;
    return {bySpelling, pass_};
}

void DesktopHiddenLists::release(FolderList& list) { list.users.fetch_sub(1, std::memory_order_release); }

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
    steps.mode = 0666;
    steps.beforeRename = [&](int fd, const std::string& temporaryPath) {
        if (old) {
            // Readable by whoever could read the old list; owned as it was where we may.
            if (::fchmod(fd, old->st_mode & 07777) != 0) return errno;
            if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
                // Not ours to give away: the list stays ours, readable as before.
            }
        }
        // On a volume that Windows, Samba or Wine read, the list is theirs to
        // hide too; where the volume refuses, the list still serves the desktop.
        // Written on the open file: no name of it is trusted.
        hideable = ::fstat(fd, &info) == 0;
        if (hideable) words_.writeOpen(fd, temporaryPath, info, kSystemHidden);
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
