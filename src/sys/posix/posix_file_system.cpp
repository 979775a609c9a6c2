#include "sys/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "sys/error_text.h"
#include "sys/posix/errno_text.h"
#include "sys/posix/file_io.h"
#include "sys/posix/own_folder.h"
#include "sys/posix/unique_fd.h"
#include "sys/system_error.h"
#include "sys/unicode.h"

namespace sys::posix {
namespace {

// The UTF-8 form of a path. A NUL inside would silently cut the path short and
// name another item, so such a path names nothing.
std::optional<std::string> nativePath(std::u16string_view path) {
    if (path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
    return utf16ToUtf8(path);
}

// The same for the calls a pass makes for every line (its status read, its
// note), in a buffer of the calling thread's that the next such call takes
// over: a string of its own each time costs an allocation more than the
// conversion. Only for a call that makes no other such call while it holds it.
const std::string* linePath(std::u16string_view path) {
    if (path.find(u'\0') != std::u16string_view::npos) return nullptr;
    thread_local std::string buffer;
    utf16ToUtf8(path, buffer);
    return &buffer;
}

[[noreturn]] void fail(FileOperation operation, const std::u16string& path, int error) {
    throw SystemError(fileErrorText(operation, path, errnoText(error)));
}

// Only a name that is not there is "not found"; every other failure of the
// status read leaves the question open.
bool isNotFoundError(int error) { return error == ENOENT || error == ENOTDIR; }

AttributeWord withDirectoryBit(AttributeWord word, bool directory) {
    return directory ? (word | kAttributeDirectory) : (word & ~kAttributeDirectory);
}

// flock's answers that mean the file system keeps no locks at all.
bool keepsNoLocks(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS; }

bool sameItem(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the name in the open folder still holds the file open at fd: not
// deleted, not replaced by another file or a link.
bool nameHoldsOpenItem(int folder, const std::string& name, int fd) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameItem(open, named);
}

// An exclusive flock without waiting: 0 when taken, else the error.
int flockNow(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

// The lock file and, where the file system can lock a folder, the folder
// that holds it. A lock file can be deleted while it is locked, and a
// second program would then lock a new one; a folder that holds files
// cannot be removed, so its lock keeps the second program out. Both go when
// the descriptors close.
class FlockedFile : public FileLock {
public:
    FlockedFile(UniqueFd file, UniqueFd folder, std::string name, UniqueFd folderLock, std::string folderPath)
        : file_(std::move(file)),
          folder_(std::move(folder)),
          name_(std::move(name)),
          folderLock_(std::move(folderLock)),
          folderPath_(std::move(folderPath)) {}

    LockCheck stillHeld() override {
        struct stat named {};
        if (folderLock_.valid()) {
            // The path must still name the folder locked: not removed, not
            // renamed away, not replaced by another of that name. A path that
            // names nothing, or cannot be read, is a folder lost, not a lock
            // another program took.
            if (::stat(folderPath_.c_str(), &named) != 0) return LockCheck::folderLost(errnoText(errno));
            struct stat open {};
            if (::fstat(folderLock_.get(), &open) != 0) return LockCheck::folderLost(errnoText(errno));
            return sameItem(open, named) ? LockCheck::held() : LockCheck::replaced();
        }
        if (!folder_.valid()) return LockCheck::replaced();
        if (::fstatat(folder_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            if (error != ENOENT) return LockCheck::folderLost(errnoText(error));
            // The name is not there: the lock file deleted, unless its folder went with it.
            if (::stat(folderPath_.c_str(), &named) == 0) return LockCheck::replaced();
            return LockCheck::folderLost(errnoText(errno));
        }
        return nameHoldsOpenItem(folder_.get(), name_, file_.get()) ? LockCheck::held() : LockCheck::replaced();
    }

private:
    UniqueFd file_;
    UniqueFd folder_;  // the folder the lock file was opened in
    std::string name_;
    UniqueFd folderLock_;  // not valid where the file system cannot lock a folder
    std::string folderPath_;
};

// A batch of the `.hidden` lists and of the mount tables at once.
class PosixBatch : public Batch {
public:
    PosixBatch(std::unique_ptr<Batch> lists, MountPoints& mounts) : lists_(std::move(lists)), mounts_(mounts) {
        mounts_.beginBatch();
    }
    ~PosixBatch() override {
        lists_.reset();
        mounts_.endBatch();
    }
    PosixBatch(const PosixBatch&) = delete;
    PosixBatch& operator=(const PosixBatch&) = delete;

private:
    std::unique_ptr<Batch> lists_;
    MountPoints& mounts_;
};

std::u16string currentDirectoryOrThrow() {
    std::vector<char> buffer(256);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) throw SystemError("Не удалось определить текущую папку.\n" + errnoText(errno));
        buffer.resize(buffer.size() * 2);
    }
    std::string path(buffer.data());
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return utf8ToUtf16(path);
}

}  // namespace

PosixFileSystem::PosixFileSystem() : PosixFileSystem(systemCalls()) {}

PosixFileSystem::PosixFileSystem(PosixCalls& calls)
    : calls_(calls), links_(calls), words_(calls), hiddenLists_(words_, calls), mounts_(calls) {}

ItemStatus PosixFileSystem::status(std::u16string_view path) {
    const std::string* const native = linePath(path);
    if (!native) return ItemStatus::notFound();  // no item can have such a name
    return statusAt(*native);
}

ItemStatus PosixFileSystem::statusNoted(std::u16string_view path) {
    const std::string* const native = linePath(path);
    if (!native) return ItemStatus::notFound();
    ItemStatus item = statusAt(*native);
    if (item.isPresent()) hiddenLists_.afterRead(*native, item.word);
    return item;
}

ItemStatus PosixFileSystem::statusAt(const std::string& native) {
    const ForeignLinks::Found found = links_.find(native);
    if (found.refused) return ItemStatus::cannotTell(found.refused);
    if (found.error) {
        if (isNotFoundError(found.error)) return ItemStatus::notFound();
        return ItemStatus::cannotTell(errnoText(found.error));
    }
    const struct stat& info = found.info;
    const bool directory = S_ISDIR(info.st_mode);
    const ItemIdentity identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
    const VolumeWords::WordRead read = words_.read(native, info, found.links);
    // The item is there, but whether it is hidden cannot be told.
    if (read.error) return ItemStatus::cannotTell(errnoText(read.error));
    if (!read.word) return ItemStatus::present(directory ? kAttributeDirectory : kAttributeArchive, identity);
    return ItemStatus::present(withDirectoryBit(*read.word, directory), identity);
}

ItemIdentity PosixFileSystem::identityOf(std::u16string_view path) { return status(path).identity; }

Outcome PosixFileSystem::setAttributes(std::u16string_view path, AttributeWord word) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return {false, errnoText(ENOENT)};
    const ForeignLinks::Found found = links_.find(*native);
    if (found.refused) return {false, found.refused};
    if (found.error) return {false, errnoText(found.error)};
    if (const int error = words_.write(*native, found.info, word, found.links)) return {false, errnoText(error)};
    hiddenLists_.afterWord(*native, word);
    return {true, {}};
}

Outcome PosixFileSystem::makeWordsLast(const std::vector<std::u16string>& paths) {
    std::set<std::string> folders;
    for (const std::u16string& path : paths) {
        const std::optional<std::string> native = nativePath(path);
        if (!native) continue;
        const ForeignLinks::Found found = links_.find(*native);
        // Nothing was written through such a link, and a gone item keeps nothing.
        if (found.refused || isNotFoundError(found.error)) continue;
        if (found.error) return {false, errnoText(found.error)};
        const int noFollow = found.links == Links::Refuse ? O_NOFOLLOW : 0;
        // Read access is enough to flush; a file of the user's that denies
        // even that is opened for writing, which the owner may still be allowed.
        UniqueFd item(::open(native->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
        if (!item.valid() && errno == EACCES && !S_ISDIR(found.info.st_mode))
            item = UniqueFd(::open(native->c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
        if (!item.valid()) return {false, errnoText(errno)};
        const int error = calls_.flushFile(item.get());
        if (error != 0 && !flushNotOffered(error)) return {false, errnoText(error)};
        folders.insert(splitPath(*native).folder);
    }
    for (const std::string& folder : folders) {
        const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC));
        if (!fd.valid()) return {false, errnoText(errno)};
        const int error = calls_.flushFolder(fd.get());
        if (error != 0 && !flushNotOffered(error)) return {false, errnoText(error)};
    }
    return {true, {}};
}

std::unique_ptr<Batch> PosixFileSystem::startBatch() {
    return std::make_unique<PosixBatch>(hiddenLists_.startBatch(), mounts_);
}

bool PosixFileSystem::volumeAway(std::u16string_view folder) {
    const std::optional<std::string> native = nativePath(folder);
    return native && mounts_.volumeAway(*native);
}

void PosixFileSystem::noteAttributes(std::u16string_view path, AttributeWord word) {
    const std::string* const native = linePath(path);
    if (native) hiddenLists_.afterWord(*native, word);
}

void PosixFileSystem::noteRead(std::u16string_view path, AttributeWord word) {
    const std::string* const native = linePath(path);
    if (native) hiddenLists_.afterRead(*native, word);
}

void PosixFileSystem::noteGone(std::u16string_view path) {
    const std::optional<std::string> native = nativePath(path);
    if (native) hiddenLists_.afterGone(*native);
}

void PosixFileSystem::createDirectory(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) fail(FileOperation::CreateFolder, path, EINVAL);
    // The program makes folders only for its own data: nobody else's to read.
    if (::mkdir(native->c_str(), 0700) != 0) fail(FileOperation::CreateFolder, path, errno);
    // The new name lasts a power cut only once its parent is flushed; until
    // then the files made inside would vanish with it, flushed or not.
    calls_.flushFolderAt(splitPath(*native).folder);
}

std::unique_ptr<OwnFolder> PosixFileSystem::openOwnFolder(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) fail(FileOperation::OpenFolder, path, ENOENT);
    OpenedOwnFolder opened = openUsersOwnFolder(calls_, *native);
    if (opened.refused) throw SystemError(fileErrorText(FileOperation::OpenFolder, path, opened.refused));
    if (!opened.folder.valid()) fail(FileOperation::OpenFolder, path, opened.error);
    return held_.hold(*native, std::move(opened.folder));
}

PosixFileSystem::WorkFolder PosixFileSystem::workFolderOf(const std::string& path, int openFlags) const {
    WorkFolder work;
    const FolderAndNameView item = splitPathView(path);
    work.folderPath = item.folder;
    work.name = item.name;
    work.held = held_.find(item.folder);
    if (work.held) return work;
    work.opened = UniqueFd(::open(work.folderPath.c_str(), openFlags | O_DIRECTORY | O_NOCTTY | O_CLOEXEC));
    if (!work.opened.valid()) work.error = errno;
    return work;
}

Outcome PosixFileSystem::deleteFile(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return {false, errnoText(ENOENT)};
    const WorkFolder folder = workFolderOf(*native, O_RDONLY);
    if (folder.error) return {false, errnoText(folder.error)};
    if (::unlinkat(folder.fd(), folder.name.c_str(), 0) != 0) return {false, errnoText(errno)};
    // Like a replace, a deletion lasts a power cut only once its folder is
    // flushed: an empty list saved as no file would come back otherwise.
    const int error = calls_.flushFolder(folder.fd());
    if (error != 0 && !flushNotOffered(error)) return {false, errnoText(error)};
    return {true, {}};
}

std::optional<std::string> PosixFileSystem::readFile(const std::u16string& path, std::size_t maxBytes) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) fail(FileOperation::OpenFile, path, ENOENT);
    // Only looked through: a folder one may search but not list is enough.
    const WorkFolder folder = workFolderOf(*native, O_PATH);
    if (folder.error) fail(FileOperation::OpenFile, path, folder.error);
    WholeFile file = readWholeFileIn(folder.fd(), folder.name, maxBytes, Links::Refuse);
    switch (file.result) {
        case WholeFile::Result::Read: return std::move(file.bytes);
        case WholeFile::Result::TooBig: return std::nullopt;
        case WholeFile::Result::NotRegular:
            if (S_ISDIR(file.info.st_mode)) fail(FileOperation::OpenFile, path, EISDIR);
            throw SystemError(fileErrorText(FileOperation::OpenFile, path, kNotARegularFileReason));
        case WholeFile::Result::CannotOpen:
            if (file.error == ELOOP)
                throw SystemError(fileErrorText(FileOperation::OpenFile, path, kLinkRefusedReason));
            fail(FileOperation::OpenFile, path, file.error);
        case WholeFile::Result::CannotRead: break;
    }
    fail(FileOperation::ReadFile, path, file.error);
}

void PosixFileSystem::replaceFile(const std::u16string& path, const std::string& bytes) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) fail(FileOperation::CreateFile, path, EINVAL);
    const WorkFolder folder = workFolderOf(*native, O_RDONLY);
    if (folder.error) fail(FileOperation::CreateFile, path, folder.error);
    const Replaced replaced = replaceAtomically(calls_, folder.fd(), folder.name, bytes);
    if (!replaced)
        fail(replaced.temporaryMade ? FileOperation::WriteFile : FileOperation::CreateFile, path, replaced.error);
}

LockAttempt PosixFileSystem::lockFile(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return {nullptr, false, errnoText(ENOENT)};
    const WorkFolder folder = workFolderOf(*native, O_RDONLY);
    if (folder.error) return {nullptr, false, errnoText(folder.error)};
    const int in = folder.fd();
    // A lock file deleted or replaced between its open and its lock is
    // locked in vain: the file the name holds now is tried again.
    constexpr int kTries = 5;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int opened = calls_.openIn(in, folder.name, O_RDWR | O_CREAT | kFlags, 0600);
        const int openError = opened < 0 ? -opened : 0;
        // A medium we may only read still takes a lock on a file that is there.
        if (openError == EROFS || openError == EACCES) opened = calls_.openIn(in, folder.name, O_RDONLY | kFlags, 0);
        UniqueFd fd(opened < 0 ? -1 : opened);
        if (!fd.valid()) {
            // Whoever put a link there wants the program to make or lock a file elsewhere.
            if (openError == ELOOP) return {nullptr, false, kLinkRefusedReason};
            // Nothing can be written on a read-only medium, so no other
            // program can lose anything to this one there.
            LockAttempt failed{nullptr, false, errnoText(openError)};
            failed.noLocks = openError == EROFS;
            return failed;
        }
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0) return {nullptr, false, errnoText(errno)};
        if (!S_ISREG(info.st_mode)) return {nullptr, false, kNotARegularFileReason};
        if (const int error = flockNow(fd.get())) {
            if (error == EWOULDBLOCK) return {nullptr, true, {}};
            LockAttempt failed{nullptr, false, errnoText(error)};
            failed.noLocks = keepsNoLocks(error);
            return failed;
        }
        if (!nameHoldsOpenItem(in, folder.name, fd.get())) continue;

        // The folder opened anew: a lock of its own, whatever else holds it open.
        UniqueFd folderLock(::openat(in, ".", O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC));
        // Where the folder cannot be locked (an NFS share wants a descriptor
        // open for writing), the lock file alone keeps others out, and the
        // holder asks before each write whether it still names its file.
        if (folderLock.valid()) {
            const int error = flockNow(folderLock.get());
            if (error == EWOULDBLOCK) return {nullptr, true, {}};
            if (error != 0) folderLock = UniqueFd();
        }
        return {std::make_unique<FlockedFile>(std::move(fd), UniqueFd(::dup(in)), folder.name, std::move(folderLock),
                                              folder.folderPath),
                false,
                {}};
    }
    return {nullptr, false, kLockFileReplacedReason};
}

std::u16string PosixFileSystem::currentDirectory() { return currentDirectoryOrThrow(); }

std::u16string PosixFileSystem::executablePath() {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t size = ::readlink("/proc/self/exe", target.data(), target.size());
        if (size < 0) throw SystemError("Не удалось определить путь к программе.\n" + errnoText(errno));
        if (static_cast<std::size_t>(size) < target.size()) {
            target.resize(static_cast<std::size_t>(size));
            return utf8ToUtf16(target);
        }
        target.resize(target.size() * 2);
    }
}

}  // namespace sys::posix
