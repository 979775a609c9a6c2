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
std::optional<std::string> nativePath(const std::u16string& path) {
    if (path.find(u'\0') != std::u16string::npos) return std::nullopt;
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

// Lets go of the lock when the descriptor closes.
class FlockedFile : public FileLock {
public:
    explicit FlockedFile(UniqueFd fd) : fd_(std::move(fd)) {}

private:
    UniqueFd fd_;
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

PosixFileSystem::PosixFileSystem(PosixCalls& calls) : words_(calls), hiddenLists_(words_, calls) {}

ItemStatus PosixFileSystem::status(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return ItemStatus::notFound();  // no item can have such a name
    struct stat info {};
    if (::stat(native->c_str(), &info) != 0) {
        const int error = errno;
        if (isNotFoundError(error)) return ItemStatus::notFound();
        return ItemStatus::cannotTell(errnoText(error));
    }
    const bool directory = S_ISDIR(info.st_mode);
    const VolumeWords::WordRead read = words_.read(*native, info);
    // The item is there, but whether it is hidden cannot be told.
    if (read.error) return ItemStatus::cannotTell(errnoText(read.error));
    if (!read.word) return ItemStatus::present(directory ? kAttributeDirectory : kAttributeArchive);
    return ItemStatus::present(withDirectoryBit(*read.word, directory));
}

Outcome PosixFileSystem::setAttributes(const std::u16string& path, AttributeWord word) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return {false, errnoText(ENOENT)};
    struct stat info {};
    if (::stat(native->c_str(), &info) != 0) return {false, errnoText(errno)};
    if (const int error = words_.write(*native, info, word)) return {false, errnoText(error)};
    hiddenLists_.afterWrite(*native, word);
    return {true, {}};
}

void PosixFileSystem::noteAttributes(const std::u16string& path, AttributeWord word) {
    const std::optional<std::string> native = nativePath(path);
    if (native) hiddenLists_.afterRead(*native, word);
}

void PosixFileSystem::createDirectory(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) fail(FileOperation::CreateFolder, path, EINVAL);
    if (::mkdir(native->c_str(), 0777) != 0) fail(FileOperation::CreateFolder, path, errno);
}

Outcome PosixFileSystem::deleteFile(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return {false, errnoText(ENOENT)};
    if (::unlink(native->c_str()) != 0) return {false, errnoText(errno)};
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
    const Replaced replaced = replaceAtomically(*native, bytes);
    if (!replaced)
        fail(replaced.temporaryMade ? FileOperation::WriteFile : FileOperation::CreateFile, path, replaced.error);
}

LockAttempt PosixFileSystem::lockFile(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return {nullptr, false, errnoText(ENOENT)};
    UniqueFd fd(::open(native->c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    // A medium we may only read still takes a lock on a file that is there.
    if (!fd.valid() && (errno == EROFS || errno == EACCES))
        fd = UniqueFd(::open(native->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return {nullptr, false, errnoText(errno)};
    // flock locks belong to the open file description, so a second open of
    // the same file conflicts even inside one process.
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return {nullptr, true, {}};
        return {nullptr, false, errnoText(errno)};
    }
    return {std::make_unique<FlockedFile>(std::move(fd)), false, {}};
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
