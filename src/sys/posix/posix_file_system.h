#pragma once
#include "sys/file_system.h"

namespace sys::posix {

// The file system of a Linux machine. Paths are UTF-8 on disk; the attribute
// word lives in the `user.DOSATTRIB` extended attribute, where Samba and Wine
// find it.
class PosixFileSystem : public sys::FileSystem {
public:
    PosixFileSystem() = default;

    ItemStatus status(const std::u16string& path) override;
    bool setAttributes(const std::u16string& path, AttributeWord word) override;

    void createDirectory(const std::u16string& path) override;
    Outcome deleteFile(const std::u16string& path) override;

    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override;
    void replaceFile(const std::u16string& path, const std::string& bytes) override;
    // flock: the lock of one open file description, so a second open conflicts.
    LockAttempt lockFile(const std::u16string& path) override;

    std::u16string currentDirectory() override;
    std::u16string executablePath() override;
};

}  // namespace sys::posix
