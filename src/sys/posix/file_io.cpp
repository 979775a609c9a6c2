#include "sys/posix/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "sys/posix/temporary_files.h"
#include "sys/posix/unique_fd.h"
#include "sys/posix/write_all.h"

namespace sys::posix {
namespace {

// Everything up to the rename: 0, or the errno that stopped it.
int writeAndFlush(PosixCalls& calls, TemporaryFile& temporary, std::string_view bytes, const ReplaceSteps& steps) {
    if (const int error = writeAll(calls, temporary.fd(), bytes)) return error;
    if (steps.beforeRename) {
        if (const int error = steps.beforeRename(temporary.fd())) return error;
    }
    // The bytes reach the disk before the name does: a power cut after the
    // rename finds the new content, never an empty file.
    if (const int error = calls.flushFile(temporary.fd())) return error;
    // After fsync an interrupted close has nothing left to lose: Linux frees the descriptor.
    if (temporary.close() != 0 && errno != EINTR) return errno;
    return 0;
}

}  // namespace

FolderAndNameView splitPathView(std::string_view path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const std::size_t cut = end == 0 ? std::string_view::npos : path.rfind('/', end - 1);
    if (cut == std::string_view::npos) return {".", path.substr(0, end)};
    return {cut == 0 ? std::string_view("/") : path.substr(0, cut), path.substr(cut + 1, end - cut - 1)};
}

FolderAndName splitPath(std::string_view path) {
    const FolderAndNameView item = splitPathView(path);
    return {std::string(item.folder), std::string(item.name)};
}

std::string pathIn(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path != "/") path += '/';
    return path.append(name);
}

WholeFile readWholeFile(const std::string& path, std::size_t maxBytes, Links links) {
    return readWholeFileIn(AT_FDCWD, path, maxBytes, links);
}

WholeFile readWholeFileIn(int folder, const std::string& name, std::size_t maxBytes, Links links) {
    WholeFile file;
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    const UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow));
    if (!fd.valid() || ::fstat(fd.get(), &file.info) != 0) {
        file.error = errno;
        return file;
    }
    file.result = WholeFile::Result::NotRegular;
    if (!S_ISREG(file.info.st_mode)) return file;
    file.result = WholeFile::Result::TooBig;
    if (static_cast<std::uintmax_t>(file.info.st_size) > maxBytes) return file;

    file.bytes.reserve(static_cast<std::size_t>(file.info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            file.error = errno;
            file.result = WholeFile::Result::CannotRead;
            file.bytes.clear();
            return file;
        }
        if (got == 0) break;
        // It may have grown since it was measured.
        if (static_cast<std::size_t>(got) > maxBytes - file.bytes.size()) {
            file.bytes.clear();
            return file;
        }
        file.bytes.append(chunk, static_cast<std::size_t>(got));
    }
    file.result = WholeFile::Result::Read;
    return file;
}

Replaced replaceAtomically(PosixCalls& calls, int folder, const std::string& name, std::string_view bytes,
                           const ReplaceSteps& steps) {
    // Beside the target: the same file system, so the rename is atomic.
    TemporaryFile temporary(calls, folder, name, steps.mode);
    if (const int error = temporary.creationError()) return {error, false};
    if (const int error = writeAndFlush(calls, temporary, bytes, steps)) return {error, true};
    if (const int error = calls.renameItem(folder, temporary.name(), name)) return {error, true};
    temporary.keep();
    if (steps.afterRename && temporary.heldFd() >= 0) steps.afterRename(temporary.heldFd());
    removeLeftTemporaries(folder, name);
    // Makes the rename itself last: a save is done only once it would
    // survive a power cut, so a folder that cannot be flushed fails it.
    if (steps.flushFolder) {
        const int error = calls.flushFolder(folder);
        if (error != 0 && !flushNotOffered(error)) return {error, true};
    }
    return {};
}

Replaced replaceAtomically(PosixCalls& calls, const std::string& path, std::string_view bytes,
                           const ReplaceSteps& steps) {
    const FolderAndName target = splitPath(path);
    const UniqueFd folder(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC));
    if (!folder.valid()) return {errno, false};
    return replaceAtomically(calls, folder.get(), target.name, bytes, steps);
}

}  // namespace sys::posix
