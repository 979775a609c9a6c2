#include "sys/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "sys/error_text.h"
#include "sys/posix/errno_text.h"
#include "sys/posix/file_io.h"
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

// Whether the path still names the item open at fd: not deleted, not
// replaced by another of the same name.
bool namesOpenItem(const std::string& path, int fd) {
    struct stat open {};
    struct stat named {};
    if (::fstat(fd, &open) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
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
    FlockedFile(UniqueFd file, std::string filePath, UniqueFd folder, std::string folderPath)
        : file_(std::move(file)),
          filePath_(std::move(filePath)),
          folder_(std::move(folder)),
          folderPath_(std::move(folderPath)) {}

    bool stillHeld() override {
        if (folder_.valid()) return namesOpenItem(folderPath_, folder_.get());
        return namesOpenItem(filePath_, file_.get());
    }

private:
    UniqueFd file_;
    std::string filePath_;
    UniqueFd folder_;  // not valid where the file system cannot lock a folder
    std::string folderPath_;
};

std::string folderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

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

PosixFileSystem::PosixFileSystem(PosixCalls& calls) : calls_(calls), words_(calls), hiddenLists_(words_, calls) {}

ItemStatus PosixFileSystem::status(std::u16string_view path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return ItemStatus::notFound();  // no item can have such a name
    struct stat info {};
    if (::stat(native->c_str(), &info) != 0) {
        const int error = errno;
        if (isNotFoundError(error)) return ItemStatus::notFound();
        return ItemStatus::cannotTell(errnoText(error));
    }
    const bool directory = S_ISDIR(info.st_mode);
    const ItemIdentity identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
    const VolumeWords::WordRead read = words_.read(*native, info);
    // The item is there, but whether it is hidden cannot be told.
    if (read.error) return ItemStatus::cannotTell(errnoText(read.error));
    if (!read.word) return ItemStatus::present(directory ? kAttributeDirectory : kAttributeArchive, identity);
    return ItemStatus::present(withDirectoryBit(*read.word, directory), identity);
}

Outcome PosixFileSystem::setAttributes(std::u16string_view path, AttributeWord word) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return {false, errnoText(ENOENT)};
    struct stat info {};
    if (::stat(native->c_str(), &info) != 0) return {false, errnoText(errno)};
    if (const int error = words_.write(*native, info, word)) return {false, errnoText(error)};
    hiddenLists_.afterWrite(*native, word);
    return {true, {}};
}

void PosixFileSystem::noteAttributes(std::u16string_view path, AttributeWord word) {
    const std::optional<std::string> native = nativePath(path);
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
    calls_.flushFolder(splitPath(*native).folder);
}

Outcome PosixFileSystem::makePrivate(const std::u16string& folder) {
    const std::optional<std::string> native = nativePath(folder);
    if (!native) return {false, errnoText(ENOENT)};
    // Through the opened folder, so that a link put in its place is not followed.
    const UniqueFd fd(::open(native->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return {false, errnoText(errno)};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return {false, errnoText(errno)};
    if ((info.st_mode & 07777) != S_IRWXU && ::fchmod(fd.get(), S_IRWXU) != 0) return {false, errnoText(errno)};
    return {true, {}};
}

Outcome PosixFileSystem::deleteFile(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return {false, errnoText(ENOENT)};
    if (::unlink(native->c_str()) != 0) return {false, errnoText(errno)};
    // Like a replace, a deletion lasts a power cut only once its folder is
    // flushed: an empty list saved as no file would come back otherwise.
    calls_.flushFolder(splitPath(*native).folder);
    return {true, {}};
}

std::optional<std::string> PosixFileSystem::readFile(const std::u16string& path, std::size_t maxBytes) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) fail(FileOperation::OpenFile, path, ENOENT);
    WholeFile file = readWholeFile(*native, maxBytes, Links::Follow);
    switch (file.result) {
        case WholeFile::Result::Read: return std::move(file.bytes);
        case WholeFile::Result::TooBig: return std::nullopt;
        case WholeFile::Result::NotRegular:
            if (S_ISDIR(file.info.st_mode)) fail(FileOperation::OpenFile, path, EISDIR);
            throw SystemError(fileErrorText(FileOperation::OpenFile, path, kNotARegularFileReason));
        case WholeFile::Result::CannotOpen: fail(FileOperation::OpenFile, path, file.error);
        case WholeFile::Result::CannotRead: break;
    }
    fail(FileOperation::ReadFile, path, file.error);
}

void PosixFileSystem::replaceFile(const std::u16string& path, const std::string& bytes) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) fail(FileOperation::CreateFile, path, EINVAL);
    const Replaced replaced = replaceAtomically(calls_, *native, bytes);
    if (!replaced)
        fail(replaced.temporaryMade ? FileOperation::WriteFile : FileOperation::CreateFile, path, replaced.error);
}

LockAttempt PosixFileSystem::lockFile(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return {nullptr, false, errnoText(ENOENT)};
    // A lock file deleted between its open and its lock is locked in vain:
    // the file the path names now is tried again.
    constexpr int kTries = 5;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        UniqueFd fd(::open(native->c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        const int openError = fd.valid() ? 0 : errno;
        // A medium we may only read still takes a lock on a file that is there.
        if (!fd.valid() && (openError == EROFS || openError == EACCES))
            fd = UniqueFd(::open(native->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!fd.valid()) {
            // Nothing can be written on a read-only medium, so no other
            // program can lose anything to this one there.
            LockAttempt failed{nullptr, false, errnoText(openError)};
            failed.noLocks = openError == EROFS;
            return failed;
        }
        if (const int error = flockNow(fd.get())) {
            if (error == EWOULDBLOCK) return {nullptr, true, {}};
            LockAttempt failed{nullptr, false, errnoText(error)};
            failed.noLocks = keepsNoLocks(error);
            return failed;
        }
        if (!namesOpenItem(*native, fd.get())) continue;

        const std::string folderPath = folderOf(*native);
        UniqueFd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC));
        // Where the folder cannot be locked (an NFS share wants a descriptor
        // open for writing), the lock file alone keeps others out, and the
        // holder asks before each write whether it still names its file.
        if (folder.valid()) {
            const int error = flockNow(folder.get());
            if (error == EWOULDBLOCK) return {nullptr, true, {}};
            if (error != 0) folder = UniqueFd();
        }
        return {std::make_unique<FlockedFile>(std::move(fd), *native, std::move(folder), folderPath), false, {}};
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
