#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "sys/file_system.h"
#include "sys/win32/folder_routes.h"

namespace sys::win32 {

// The file system through the wide Win32 API. Paths of any length work: long
// ones take the "\\?\" form on their way to the system. Failures that are
// reported throw SystemError with the Russian reason of the Win32 error code.
class Win32FileSystem : public FileSystem {
public:
    // Runs between two tries of a replacement's final move, after the try
    // numbered `attempt` (from 1) was refused; by default a short sleep.
    using MoveRetryPause = std::function<void(int attempt)>;
    Win32FileSystem() = default;
    explicit Win32FileSystem(MoveRetryPause pause) : moveRetryPause_(std::move(pause)) {}

    ItemStatus status(std::u16string_view path) override;
    ItemIdentity identityOf(std::u16string_view path) override;
    Outcome setAttributes(std::u16string_view path, AttributeWord word) override;
    std::unique_ptr<Batch> startBatch() override;
    Outcome makeWordsLast(const std::vector<std::u16string>& paths) override;
    void noteAttributes(std::u16string_view path, AttributeWord word) override;
    void noteRead(std::u16string_view path, AttributeWord word) override;
    void noteGone(std::u16string_view path) override;
    // A mounted folder (a reparse point naming a volume) whose volume
    // cannot be opened, there or above; a drive letter whose disk is out
    // leaves no folder, so its items' holders are missing already.
    bool volumeAway(std::u16string_view folder) override;
    void createDirectory(const std::u16string& path) override;
    // Held open without FILE_SHARE_DELETE: while it is held, nobody can
    // rename or remove the folder, so its path keeps naming it (Windows has no
    // opening relative to a folder handle in its Win32 API).
    std::unique_ptr<OwnFolder> openOwnFolder(const std::u16string& path) override;
    Outcome deleteFile(const std::u16string& path) override;
    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override;
    // The final move is tried again for about a second while another program
    // (a virus scanner, an indexer, a sync client) holds the old file open.
    void replaceFile(const std::u16string& path, const std::string& bytes) override;
    // LockFileEx: a lock of one open handle, so a second open conflicts.
    LockAttempt lockFile(const std::u16string& path) override;
    std::u16string currentDirectory() override;
    std::u16string executablePath() override;

private:
    MoveRetryPause moveRetryPause_;
    std::shared_ptr<FolderRoutes> routes_ = std::make_shared<FolderRoutes>();
};

}  // namespace sys::win32
