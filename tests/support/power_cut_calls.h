#pragma once
#include <sys/types.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "sys/posix/posix_calls.h"
#include "sys/posix/unique_fd.h"

namespace support {

// The machine's calls, watching a folder tree on the real disk to know what a
// power cut would leave of it, and failing a replace half-way on demand.
//
// What lasts a power cut, by the strictest of ext4, xfs and btrfs: only what
// a flush of the item itself made last, nothing implied by the flush of
// another.
// - A file's bytes are those of its last flushFile; a file never flushed is
//   empty (delayed allocation).
// - A name made, renamed or removed in a folder lasts only once that folder
//   is flushed (flushFolder); until then the cut undoes it. A folder whose
//   own names were never flushed comes back empty.
// - An item's attribute words (extended attributes) are those of its last
//   flush (flushFile on the item, flushFolder on a folder); an item never
//   flushed has none. btrfs logs one inode per fsync: a folder's flush makes
//   its names last, not the words of the items in it.
// The tree as it was when this began counts as lasting. The flushes
// themselves are only noted: the model needs no real disk flush.
class PowerCutCalls : public sys::posix::PosixCalls {
public:
    explicit PowerCutCalls(std::string root);

    int writeSome(int fd, std::string_view bytes, std::size_t& written) override;
    int flushFile(int fd) override;
    int renameItem(int folder, const std::string& from, const std::string& to) override;
    int flushFolder(int folder) override;
    // The same for a folder by its path.
    void flushFolderPath(const std::string& folder);

    // The power goes: the tree goes back to what lasts, and what is left counts as lasting.
    void cutPower();
    // Takes what is on the disk now as lasting: a change made outside the program, by a user who waited for it.
    void settle();

    // A write to the file (or a temporary file of a replace of it) moves half
    // of what it is given, and fails once only one byte is left: a disk that
    // fills up in the middle.
    void failWrites(const std::string& path, bool fail);
    // A rename onto the file fails with an I/O error, after the temporary file is written and flushed.
    void failRenames(const std::string& path, bool fail);

private:
    struct Name {
        ino_t inode = 0;
        bool folder = false;
        friend bool operator==(const Name&, const Name&) = default;
    };
    using Names = std::map<std::string, Name>;
    using Attributes = std::map<std::string, std::string>;

    Names namesIn(const std::string& folder) const;
    void pin(ino_t inode, const std::string& path);
    void keepAttributesOf(int fd, ino_t inode);
    void keepAllAttributes();
    void noteFolder(const std::string& folder);
    void noteTree(const std::string& folder);
    void restoreFolder(const std::string& folder);
    void restoreFile(const std::string& path, ino_t inode);
    void restoreAttributes(const std::string& path, ino_t inode);
    bool isWriteFailing(int fd) const;

    const std::string root_;
    mutable std::recursive_mutex lock_;
    std::map<std::string, Names> lastingNames_;      // by folder
    std::map<ino_t, std::string> lastingBytes_;      // by file
    std::map<ino_t, Attributes> lastingAttributes_;  // by item
    std::map<ino_t, sys::posix::UniqueFd> pinned_;   // keeps an inode's number from being reused
    std::set<std::string> failingWrites_;
    std::set<std::string> failingRenames_;
};

}  // namespace support
