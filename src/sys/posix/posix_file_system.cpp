#include "sys/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "sys/error_text.h"
#include "sys/posix/errno_text.h"
#include "sys/posix/unique_fd.h"
#include "sys/posix/write_all.h"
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

std::optional<struct stat> statOf(const std::string& native) {
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0) return std::nullopt;
    return info;
}

AttributeWord withDirectoryBit(AttributeWord word, bool directory) {
    return directory ? (word | kAttributeDirectory) : (word & ~kAttributeDirectory);
}

// The folder that holds the path and the item's own name, both in UTF-8.
std::pair<std::string, std::string> splitFolder(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    if (cut == std::string::npos) return {".", path};
    return {cut == 0 ? "/" : path.substr(0, cut), path.substr(cut + 1)};
}

// The temporary file of a replace: removed again unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile(std::string path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!kept_) {
            fd_ = UniqueFd();
            ::unlink(path_.c_str());
        }
    }

    const std::string& path() const { return path_; }
    UniqueFd& fd() { return fd_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    UniqueFd fd_;
    bool kept_ = false;
};

// Makes the rename itself durable, as far as the folder lets us: one that
// cannot be opened or flushed leaves that to the system.
void syncFolder(const std::string& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

// The temporary name of a replacement of name: "." + name + "." and the six
// characters that mkostemp fills in.
bool isTemporaryOf(std::string_view candidate, const std::string& name) {
    constexpr std::size_t kUniqueChars = 6;
    if (candidate.size() != name.size() + 2 + kUniqueChars) return false;
    if (candidate.front() != '.' || candidate.substr(1, name.size()) != name || candidate[name.size() + 1] != '.') return false;
    for (const char c : candidate.substr(name.size() + 2))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// A replacement that was killed before its rename leaves its temporary file;
// the next replacement of the same file removes it. Best effort.
void removeLeftTemporaries(const std::string& folder, const std::string& name) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    const std::string prefix = folder == "/" ? "/" : folder + "/";
    while (const dirent* entry = ::readdir(listing)) {
        if (isTemporaryOf(entry->d_name, name)) ::unlink((prefix + entry->d_name).c_str());
    }
    ::closedir(listing);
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
    const std::optional<AttributeWord> word = words_.read(*native, info);
    if (!word) return ItemStatus::present(directory ? kAttributeDirectory : kAttributeArchive);
    return ItemStatus::present(withDirectoryBit(*word, directory));
}

bool PosixFileSystem::setAttributes(const std::u16string& path, AttributeWord word) {
    const std::optional<std::string> native = nativePath(path);
    const std::optional<struct stat> info = native ? statOf(*native) : std::nullopt;
    if (!info) return false;
    if (!words_.write(*native, *info, word)) return false;
    hiddenLists_.afterWrite(*native, word);
    return true;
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
    // Without blocking: a FIFO with no writer would hold the open up forever.
    // What it is, is checked before a byte is read.
    const UniqueFd fd(::open(native->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) fail(FileOperation::OpenFile, path, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) fail(FileOperation::OpenFile, path, errno);
    if (S_ISDIR(info.st_mode)) fail(FileOperation::OpenFile, path, EISDIR);
    if (!S_ISREG(info.st_mode)) throw SystemError(fileErrorText(FileOperation::OpenFile, path, kNotARegularFileReason));
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return std::nullopt;

    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(FileOperation::ReadFile, path, errno);
        }
        if (got == 0) return content;
        // It may have grown since it was measured.
        if (static_cast<std::size_t>(got) > maxBytes - content.size()) return std::nullopt;
        content.append(chunk, static_cast<std::size_t>(got));
    }
}

void PosixFileSystem::replaceFile(const std::u16string& path, const std::string& bytes) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) fail(FileOperation::CreateFile, path, EINVAL);
    const auto [folder, name] = splitFolder(*native);

    // A hidden name beside the target: same file system, so the rename is atomic.
    std::string pattern = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid()) fail(FileOperation::CreateFile, path, errno);
    TemporaryFile temporary(pattern, std::move(fd));

    if (const int error = writeAll(temporary.fd().get(), bytes)) fail(FileOperation::WriteFile, path, error);
    if (::fsync(temporary.fd().get()) != 0) fail(FileOperation::WriteFile, path, errno);
    // After fsync an interrupted close has nothing left to lose: Linux frees the descriptor.
    if (temporary.fd().close() != 0 && errno != EINTR) fail(FileOperation::WriteFile, path, errno);
    if (::rename(temporary.path().c_str(), native->c_str()) != 0) fail(FileOperation::WriteFile, path, errno);
    temporary.keep();
    removeLeftTemporaries(folder, name);
    // The new content is in place and reads back: the file is saved. A folder
    // that cannot be flushed only leaves the rename's durability to the
    // system; reporting a failure now would claim the old file is still there.
    syncFolder(folder);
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
