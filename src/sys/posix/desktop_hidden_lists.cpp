#include "sys/posix/desktop_hidden_lists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>

#include "sys/posix/unique_fd.h"
#include "sys/posix/write_all.h"

namespace sys::posix {
namespace {

constexpr const char* kListName = ".hidden";
// Far beyond any list a person keeps; a bigger file is not ours to rewrite.
constexpr off_t kLargestList = 4 * 1024 * 1024;
constexpr AttributeWord kSystemHidden = kAttributeSystem | kAttributeHidden;

struct ItemName {
    std::string_view folder;
    std::string_view name;
};

// The folder and the name of an item path, trailing separators ignored.
ItemName splitItem(std::string_view path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const std::size_t cut = end == 0 ? std::string_view::npos : path.rfind('/', end - 1);
    if (cut == std::string_view::npos) return {".", path.substr(0, end)};
    return {cut == 0 ? std::string_view("/") : path.substr(0, cut), path.substr(cut + 1, end - cut - 1)};
}

std::string listPath(const std::string& folder) { return folder == "/" ? "/.hidden" : folder + "/" + kListName; }

// The list as it is on disk: empty when there is none; nothing when it is no
// regular file of ours to rewrite (a link, a fifo, too big, unreadable).
struct ListOnDisk {
    std::string text;
    std::optional<struct stat> info;  // set when the file exists
};

std::optional<ListOnDisk> readList(const std::string& folder) {
    const UniqueFd fd(::open(listPath(folder).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) return ListOnDisk{};
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kLargestList) return std::nullopt;
    ListOnDisk list{std::string(), info};
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) return list;
        list.text.append(chunk, static_cast<std::size_t>(got));
        if (static_cast<off_t>(list.text.size()) > kLargestList) return std::nullopt;
    }
}

// A new name beside the list for its replacement. Made with O_EXCL, so the
// process's umask applies as to any new file and no other file is reused.
std::optional<std::pair<std::string, UniqueFd>> createTemporary(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = (folder == "/" ? std::string() : folder) + "/.hidden." + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = stem + std::to_string(counter.fetch_add(1));
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.valid()) return std::make_pair(std::move(path), std::move(fd));
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

void DesktopHiddenLists::keepInStep(const std::string& itemPath, AttributeWord word, bool trustPassCopy) {
    if (word == kInvalidAttributes) return;
    const ItemName item = splitItem(itemPath);
    if (!fitsHiddenList(item.name)) return;
    const bool listed = (word & kAttributeHidden) != 0;

    const FolderInPass folder = listOf(item.folder);
    FolderList& list = *folder.list;
    const std::lock_guard<std::mutex> hold(list.lock);
    if (trustPassCopy && list.known && list.pass == folder.pass) {
        if (!list.usable || list.names.inStep(item.name, listed)) return;
    }
    list.usable = edit(std::string(item.folder), list, std::string(item.name), listed);
    // Only a pass's own reading starts a copy it trusts: a list touched by a
    // single command a moment before is read again when the pass comes to it.
    if (trustPassCopy) {
        list.known = true;
        list.pass = folder.pass;
    }
}

DesktopHiddenLists::FolderInPass DesktopHiddenLists::listOf(std::string_view folder) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (window_.pausedBefore(calls_.now())) {
        // A new pass trusts no copy of an earlier one. A list that another
        // thread is still editing stays, so that one folder never has two
        // lists, each edited on its own.
        ++pass_;
        std::erase_if(folders_, [](const auto& entry) { return entry.second.use_count() == 1; });
    }
    const auto known = folders_.find(folder);
    if (known != folders_.end()) return {known->second, pass_};
    return {folders_.emplace(std::string(folder), std::make_shared<FolderList>()).first->second, pass_};
}

// Reads the list afresh and rewrites it when the name is not as asked; the
// names kept for the pass follow what is now on disk. False when the list is
// not to be touched again in this pass.
bool DesktopHiddenLists::edit(const std::string& folder, FolderList& list, const std::string& name, bool listed) {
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
    std::optional<std::pair<std::string, UniqueFd>> temporary = createTemporary(folder);
    if (!temporary) return false;
    const std::string& path = temporary->first;
    UniqueFd& fd = temporary->second;
    bool done = writeAll(fd.get(), text) == 0;
    if (done && old) {
        // Readable by whoever could read the old list; owned as it was where we may.
        done = ::fchmod(fd.get(), old->st_mode & 07777) == 0;
        if (::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
            // Not ours to give away: the list stays ours, readable as before.
        }
    }
    // On a volume that Windows, Samba or Wine read, the list is theirs to
    // hide too; where the volume refuses, the list still serves the desktop.
    struct stat info {};
    const bool hideable = done && ::fstat(fd.get(), &info) == 0;
    if (hideable) words_.write(path, info, kSystemHidden);
    done = done && ::fsync(fd.get()) == 0;
    done = fd.close() == 0 && done;
    done = done && ::rename(path.c_str(), listPath(folder).c_str()) == 0;
    if (!done) {
        ::unlink(path.c_str());
        return false;
    }
    // NTFS marks a renamed file ARCHIVE, as Windows does: hidden once more.
    if (hideable) words_.write(listPath(folder), info, kSystemHidden);
    return true;
}

}  // namespace sys::posix
