#pragma once
#include "sys/file_system.h"
#include "sys/posix/desktop_hidden_lists.h"
#include "sys/posix/posix_calls.h"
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
    Outcome setAttributes(std::u16string_view path, AttributeWord word) override;
    void noteAttributes(std::u16string_view path, AttributeWord word) override;
    void noteGone(std::u16string_view path) override;

    void createDirectory(const std::u16string& path) override;
    Outcome makePrivate(const std::u16string& folder) override;
    Outcome deleteFile(const std::u16string& path) override;

    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override;
    void replaceFile(const std::u16string& path, const std::string& bytes) override;
    // flock: the lock of one open file description, so a second open conflicts.
    LockAttempt lockFile(const std::u16string& path) override;

    std::u16string currentDirectory() override;
    std::u16string executablePath() override;

private:
    PosixCalls& calls_;
    VolumeWords words_;
    DesktopHiddenLists hiddenLists_;
};

}  // namespace sys::posix
