#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "sys/posix/posix_calls.h"

// The whole-file reads and atomic replaces of the program's own files: the
// data files and the folders' `.hidden` lists. Paths are UTF-8.
namespace sys::posix {

// The folder that holds an item and the item's own name, trailing separators
// ignored: a bare name lives in ".", an item right under the root in "/".
struct FolderAndName {
    std::string folder;
    std::string name;
};
FolderAndName splitPath(std::string_view path);
// The same, as views into the path (or into a constant "." or "/"): for
// callers that split a path per item of a long pass.
struct FolderAndNameView {
    std::string_view folder;
    std::string_view name;
};
FolderAndNameView splitPathView(std::string_view path);

// The path of a name inside a folder.
std::string pathIn(std::string_view folder, std::string_view name);

struct WholeFile {
    enum class Result { Read, TooBig, NotRegular, CannotOpen, CannotRead };
    Result result = Result::CannotOpen;
    std::string bytes;    // when read
    struct stat info {};  // what was opened: set unless it cannot be opened
    int error = 0;        // when it cannot be opened (or its status read) or read: the errno
};

// Reads a regular file of at most maxBytes whole. It is opened without
// blocking, as a FIFO with no writer would hold the open up forever, and
// what it is, is checked before a byte is read. A file that grows past the
// bound while it is read is too big as well. With Links::Refuse a symbolic
// link fails to open (ELOOP).
WholeFile readWholeFile(const std::string& path, std::size_t maxBytes, Links links);
// The same for a name in an open folder.
WholeFile readWholeFileIn(int folder, const std::string& name, std::size_t maxBytes, Links links);

struct ReplaceSteps {
    // The permissions of a new file, before the umask.
    mode_t mode = 0600;
    // Runs on the written temporary file before it is flushed and renamed:
    // 0, or the errno that stops the replace.
    std::function<int(int fd)> beforeRename;
    // Runs right after the rename, on the same file, still held open: what
    // a volume changed on it as it was renamed can be put right there, never
    // through its name, which another user of the folder may by then have
    // pointed elsewhere.
    std::function<void(int fd)> afterRename;
    // Flushes the folder after the rename, so that the rename itself lasts.
    bool flushFolder = true;
};

struct Replaced {
    int error = 0;               // 0 when the new content is in place
    bool temporaryMade = false;  // when failed: whether it got as far as its temporary file
    explicit operator bool() const { return error == 0; }
};

// Writes the bytes to a temporary file beside the target, flushes it and
// renames it over the target: readers see the old content or the new, never
// a part. Any failure before the rename leaves the old file whole and no
// temporary file behind; a folder that cannot be flushed after it fails the
// replace too, the new content in place but not sure to last a power cut. After a replace, the temporary files that
// killed programs left in the folder are removed. Everything happens in the one open folder, by name: a rename of the
// folder meanwhile does not split the replace. The write, the flushes and the rename go through calls.
Replaced replaceAtomically(PosixCalls& calls, int folder, const std::string& name, std::string_view bytes,
                           const ReplaceSteps& steps = {});
// The same in the folder that the path names, opened once.
Replaced replaceAtomically(PosixCalls& calls, const std::string& path, std::string_view bytes,
                           const ReplaceSteps& steps = {});

}  // namespace sys::posix
