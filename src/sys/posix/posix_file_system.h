#pragma once
#include "sys/file_system.h"
#include "sys/posix/desktop_hidden_lists.h"
#include "sys/posix/foreign_links.h"
#include "sys/posix/held_folders.h"
#include "sys/posix/mount_points.h"
#include "sys/posix/posix_calls.h"
#include "sys/posix/unique_fd.h"
#include "sys/posix/volume_words.h"

namespace sys::posix {

// The file system of a Linux machine. Paths are UTF-8 on disk. The attribute
// word lives where the item's volume keeps it (NTFS's own word, FAT's own
// byte, else `user.DOSATTRIB`, where Samba and Wine find it), and every word
// written or looked at by a pass is followed by the folder's `.hidden` list
// for the desktop's file managers. Safe to use from several threads.
class PosixFileSystem : public sys::FileSystem {
public:
    PosixFileSystem();
    // With other calls for the file system type, FAT's ioctls and the clock.
    explicit PosixFileSystem(PosixCalls& calls);
    PosixFileSystem(const PosixFileSystem&) = delete;
    PosixFileSystem& operator=(const PosixFileSystem&) = delete;

    ItemStatus status(std::u16string_view path) override;
    // The path converted once for both.
    ItemStatus statusNoted(std::u16string_view path) override;
    // status tells it already, with the word.
    ItemIdentity identityOf(std::u16string_view path) override;
    Outcome setAttributes(std::u16string_view path, AttributeWord word) override;
    // fsync of each item (through no link of another user's), then of each
    // folder that holds one, for its `.hidden` list's rename or deletion.
    Outcome makeWordsLast(const std::vector<std::u16string>& paths) override;
    // Within a batch the `.hidden` lists are written once per folder, at its
    // end, and the mount tables are read once.
    std::unique_ptr<Batch> startBatch() override;
    void noteAttributes(std::u16string_view path, AttributeWord word) override;
    void noteRead(std::u16string_view path, AttributeWord word) override;
    void noteGone(std::u16string_view path) override;
    bool volumeAway(std::u16string_view folder) override;

    void createDirectory(const std::u16string& path) override;
    std::unique_ptr<OwnFolder> openOwnFolder(const std::u16string& path) override;
    // The data-file operations work in the folder that holds the path, held
    // (openOwnFolder) or opened for the call, by name: openat, renameat,
    // unlinkat, never following a link at the name.
    Outcome deleteFile(const std::u16string& path) override;

    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override;
    void replaceFile(const std::u16string& path, const std::string& bytes) override;
    // flock: the lock of one open file description, so a second open conflicts.
    LockAttempt lockFile(const std::u16string& path) override;

    std::u16string currentDirectory() override;
    std::u16string executablePath() override;

private:
    // The folder a data-file operation works in, and the name in it.
    struct WorkFolder {
        std::shared_ptr<const UniqueFd> held;  // the folder held, when it is
        UniqueFd opened;                       // else the folder opened for this call
        std::string folderPath;
        std::string name;
        int error = 0;  // the folder could not be opened
        int fd() const { return held ? held->get() : opened.get(); }
    };
    WorkFolder workFolderOf(const std::string& path, int openFlags) const;
    ItemStatus statusAt(const std::string& native);

    PosixCalls& calls_;
    ForeignLinks links_;
    VolumeWords words_;
    DesktopHiddenLists hiddenLists_;
    MountPoints mounts_;
    HeldFolders held_;
};

}  // namespace sys::posix
