/*
 * Models on a real folder tree what a power cut leaves behind. Each flush records the item's state
 * in memory: names by folder path, bytes and attributes by inode number. A cut walks down from the
 * root, removes what was not recorded, rebuilds the rest, then takes the result as the new
 * starting point. Writes and renames go through to the real calls unless their path was set to
 * fail. One recursive lock guards the records, since the public calls nest.
 */
#include "support/power_cut_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

#include "sys/posix/file_io.h"
#include "sys/posix/write_all.h"

namespace support {
namespace {

using sys::posix::UniqueFd;

// Reading this link gives the descriptor's path; opening it gives a second, independent open of
// the same file, with its own access mode.
std::string descriptorLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The path an open descriptor names now.
std::string pathOf(int fd) {
    std::string target(4096, '\0');
    const ssize_t size = ::readlink(descriptorLink(fd).c_str(), target.data(), target.size());
    // readlink adds no terminator, so its count sets the length; a failure gives an empty path.
    target.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return target;
}

// Reads at explicit offsets, so the descriptor's own position stays where it was. A read error
// ends the loop just as the end of the file does.
std::string readAll(int fd) {
    std::string bytes;
    char chunk[65536];
    for (ssize_t got; (got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()))) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(got));
    return bytes;
}

// The user namespace's extended attributes of an item (links not followed),
// where the attribute words live on a disk like this.
std::map<std::string, std::string> userAttributes(const std::string& path) {
    std::map<std::string, std::string> attributes;
    std::vector<char> names(4096);
    const ssize_t size = ::llistxattr(path.c_str(), names.data(), names.size());
    // The names lie end to end, each closed by a zero byte: for "user.a" and "user.b" the size is
    // 14 and at goes 0, 7, 14. A failed listing gives -1 and skips the loop.
    for (ssize_t at = 0; at < size;) {
        const std::string name(names.data() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        if (!name.starts_with("user.")) continue;
        std::string value(4096, '\0');
        const ssize_t length = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (length < 0) continue;
        value.resize(static_cast<std::size_t>(length));
        attributes[name] = value;
    }
    return attributes;
}

struct CloseListing {
    void operator()(DIR* listing) const { ::closedir(listing); }
};

// Whether the file at path is the target itself or a temporary file of a replace of it.
bool isFileOrItsTemporary(const std::string& path, const std::string& target) {
    if (path == target) return true;
    const sys::posix::FolderAndName item = sys::posix::splitPath(path);
    const sys::posix::FolderAndName wanted = sys::posix::splitPath(target);
    // For the target /d/a.txt this accepts /d/.a.txt.x1, but not /d/.a.txt, which lacks the
    // closing dot.
    return item.folder == wanted.folder && item.name.starts_with("." + wanted.name + ".");
}

}  // namespace

PowerCutCalls::PowerCutCalls(std::string root) : root_(std::move(root)) { settle(); }

int PowerCutCalls::writeSome(int fd, std::string_view bytes, std::size_t& written) {
    if (!isWriteFailing(fd)) return PosixCalls::writeSome(fd, bytes, written);
    // A caller that keeps sending the rest of 10 bytes gets at most 5, 2, 1 and 1 through, then
    // ENOSPC with one byte left.
    if (bytes.size() <= 1) return ENOSPC;
    return PosixCalls::writeSome(fd, bytes.substr(0, bytes.size() / 2), written);
}

int PowerCutCalls::flushFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    keepAttributesOf(fd, info.st_ino);
    // For a folder only the attributes are kept here; its names wait for flushFolder.
    if (S_ISDIR(info.st_mode)) return 0;
    // Another open of the same file: the product's descriptor may be write-only.
    UniqueFd reader(::open(descriptorLink(fd).c_str(), O_RDONLY | O_CLOEXEC));
    if (!reader.valid()) return errno;
    lastingBytes_[info.st_ino] = readAll(reader.get());
    // Pinning by path, done above, can fail when the file's name is already gone; this open then
    // holds the inode instead.
    if (!pinned_.contains(info.st_ino)) pinned_[info.st_ino] = std::move(reader);
    return 0;
}

int PowerCutCalls::renameItem(int folder, const std::string& from, const std::string& to) {
    {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        // Paths are compared as text, so the one given to failRenames must be spelled as the
        // kernel reports the folder, with links resolved.
        if (failingRenames_.contains(sys::posix::pathIn(pathOf(folder), to))) return EIO;
    }
    return PosixCalls::renameItem(folder, from, to);
}

int PowerCutCalls::flushFolder(int folder) {
    struct stat info {};
    if (::fstat(folder, &info) != 0) return errno;
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    noteFolder(pathOf(folder));
    keepAttributesOf(folder, info.st_ino);
    return 0;
}

void PowerCutCalls::flushFolderPath(const std::string& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) flushFolder(fd.get());
}

void PowerCutCalls::cutPower() {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    restoreFolder(root_);
    // Recreated files can have new inode numbers, so the records must be taken afresh before the
    // next cut.
    settle();
}

void PowerCutCalls::settle() {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    lastingNames_.clear();
    lastingBytes_.clear();
    lastingAttributes_.clear();
    // Pins are dropped only together with the records keyed by inode: a number freed while its
    // record remained could match an unrelated new file.
    pinned_.clear();
    noteTree(root_);
    keepAllAttributes();
}

void PowerCutCalls::failWrites(const std::string& path, bool fail) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    if (fail)
        failingWrites_.insert(path);
    else
        failingWrites_.erase(path);
}

void PowerCutCalls::failRenames(const std::string& path, bool fail) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    if (fail)
        failingRenames_.insert(path);
    else
        failingRenames_.erase(path);
}

PowerCutCalls::Names PowerCutCalls::namesIn(const std::string& folder) const {
    Names names;
    const std::unique_ptr<DIR, CloseListing> listing(::opendir(folder.c_str()));
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        // Links are not followed, so a link to a folder counts as a plain item and no walk leaves
        // the tree through it. An item that vanished since the listing is skipped.
        if (::fstatat(::dirfd(listing.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        names[name] = Name{info.st_ino, S_ISDIR(info.st_mode)};
    }
    return names;
}

void PowerCutCalls::pin(ino_t inode, const std::string& path) {
    if (pinned_.contains(inode)) return;
    // O_PATH needs no read permission on the item, and with O_NOFOLLOW it opens a link itself.
    UniqueFd fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid()) pinned_[inode] = std::move(fd);
}

// The words of the item open at fd, as they are now.
void PowerCutCalls::keepAttributesOf(int fd, ino_t inode) {
    const std::string path = pathOf(fd);
    pin(inode, path);
    lastingAttributes_[inode] = userAttributes(path);
}

// The words of every item in the tree, as they are now.
void PowerCutCalls::keepAllAttributes() {
    std::vector<std::string> folders{root_};
    while (!folders.empty()) {
        const std::string folder = folders.back();
        folders.pop_back();
        for (const auto& [name, item] : namesIn(folder)) {
            const std::string path = sys::posix::pathIn(folder, name);
            pin(item.inode, path);
            lastingAttributes_[item.inode] = userAttributes(path);
            if (item.folder) folders.push_back(path);
        }
    }
}

void PowerCutCalls::noteFolder(const std::string& folder) {
    Names names = namesIn(folder);
    for (const auto& [name, item] : names) pin(item.inode, sys::posix::pathIn(folder, name));
    // Replaces the whole earlier record, so names removed since the last flush are forgotten and
    // new ones begin to last.
    lastingNames_[folder] = std::move(names);
}

void PowerCutCalls::noteTree(const std::string& folder) {
    noteFolder(folder);
    // The recursion adds entries to lastingNames_ while this loop holds a reference into it; that
    // works because inserting into a std::map leaves its other elements in place.
    for (const auto& [name, item] : lastingNames_[folder]) {
        const std::string path = sys::posix::pathIn(folder, name);
        if (item.folder) {
            noteTree(path);
        } else {
            // O_NONBLOCK keeps a named pipe without a writer from blocking the open.
            const UniqueFd reader(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (reader.valid()) lastingBytes_[item.inode] = readAll(reader.get());
        }
    }
}

void PowerCutCalls::restoreFolder(const std::string& folder) {
    const auto known = lastingNames_.find(folder);
    const Names lasting = known == lastingNames_.end() ? Names{} : known->second;
    for (const auto& [name, item] : namesIn(folder)) {
        const auto kept = lasting.find(name);
        // A name that changed between file and folder is cleared first, so the second loop can
        // create the right kind. A file replaced by another file stays for restoreFile to sort
        // out.
        if (kept == lasting.end() || kept->second.folder != item.folder)
            std::filesystem::remove_all(sys::posix::pathIn(folder, name));
    }
    for (const auto& [name, item] : lasting) {
        const std::string path = sys::posix::pathIn(folder, name);
        if (item.folder) {
            std::error_code ignored;
            std::filesystem::create_directory(path, ignored);
            restoreFolder(path);
            restoreAttributes(path, item.inode);
        } else {
            restoreFile(path, item.inode);
        }
    }
}

// Say a name was recorded with inode 5 and a temporary file, inode 9, was renamed over it without
// a folder flush. The name now shows 9, so it is unlinked and made again with the bytes kept for
// 5. Had the folder been flushed, the record would say 9 and the bytes of 9 would be written.
void PowerCutCalls::restoreFile(const std::string& path, ino_t inode) {
    const auto known = lastingBytes_.find(inode);
    const std::string bytes = known == lastingBytes_.end() ? std::string() : known->second;
    struct stat info {};
    // Another file renamed over this name: the name goes back to the file it named.
    if (::lstat(path.c_str(), &info) == 0 && info.st_ino != inode) ::unlink(path.c_str());
    // When the inode still matches, the file is emptied and rewritten in place; mode 0600 applies
    // only to one created here.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.valid()) sys::posix::writeAll(sys::posix::systemCalls(), fd.get(), bytes);
    fd = UniqueFd();
    restoreAttributes(path, inode);
}

void PowerCutCalls::restoreAttributes(const std::string& path, ino_t inode) {
    const auto known = lastingAttributes_.find(inode);
    const Attributes lasting = known == lastingAttributes_.end() ? Attributes{} : known->second;
    // Attributes added since the last flush go first; then the kept ones are written, with flags 0
    // both creating and replacing.
    for (const auto& [name, value] : userAttributes(path))
        if (!lasting.contains(name)) ::lremovexattr(path.c_str(), name.c_str());
    for (const auto& [name, value] : lasting) ::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0);
}

bool PowerCutCalls::isWriteFailing(int fd) const {
    // The path is looked up at every write, so failWrites also takes effect on files already open.
    const std::string path = pathOf(fd);
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    for (const std::string& failing : failingWrites_)
        if (isFileOrItsTemporary(path, failing)) return true;
    return false;
}

}  // namespace support
