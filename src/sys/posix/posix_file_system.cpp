#include "sys/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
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

std::optional<struct stat> statOf(const std::string& native) {
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0) return std::nullopt;
    return info;
}

std::optional<struct stat> statOf(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) return std::nullopt;
    return statOf(*native);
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

// Makes the rename itself durable. A folder that cannot be opened for reading
// or a file system that cannot sync folders leaves that to the system.
int syncFolder(const std::string& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return 0;
    if (::fsync(fd.get()) == 0 || errno == EINVAL || errno == EROFS) return 0;
    return errno;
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

PosixFileSystem::PosixFileSystem(PosixCalls& calls) : words_(calls), hiddenLists_(words_, calls) {}

AttributeWord PosixFileSystem::attributes(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    const std::optional<struct stat> info = native ? statOf(*native) : std::nullopt;
    if (!info) return kInvalidAttributes;
    const bool directory = S_ISDIR(info->st_mode);
    const std::optional<AttributeWord> word = words_.read(*native, *info);
    if (!word) return directory ? kAttributeDirectory : kAttributeArchive;
    return withDirectoryBit(*word, directory);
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

bool PosixFileSystem::directoryExists(const std::u16string& path) {
    const std::optional<struct stat> info = statOf(path);
    return info && S_ISDIR(info->st_mode);
}

bool PosixFileSystem::fileExists(const std::u16string& path) {
    const std::optional<struct stat> info = statOf(path);
    return info && !S_ISDIR(info->st_mode);
}

void PosixFileSystem::createDirectory(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) fail(FileOperation::CreateFolder, path, EINVAL);
    if (::mkdir(native->c_str(), 0777) != 0) fail(FileOperation::CreateFolder, path, errno);
}

bool PosixFileSystem::deleteFile(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    return native && ::unlink(native->c_str()) == 0;
}

std::string PosixFileSystem::readFile(const std::u16string& path) {
    const std::optional<std::string> native = nativePath(path);
    if (!native) fail(FileOperation::OpenFile, path, ENOENT);
    const UniqueFd fd(::open(native->c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) fail(FileOperation::OpenFile, path, errno);

    std::string content;
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        content.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(FileOperation::ReadFile, path, errno);
        }
        if (got == 0) return content;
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
    if (const int error = syncFolder(folder)) fail(FileOperation::WriteFile, path, error);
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
