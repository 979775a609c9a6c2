#pragma once
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "support/forwarding_file_system.h"

namespace support {

// The operations a test can make fail on one path.
enum class FaultOperation {
    SetAttributes,  // setAttributes fails and writes nothing
    CreateFolder,   // createDirectory throws as on a refused creation
    CreateFile,     // replaceFile throws as when the file cannot be created
    Delete,         // deleteFile fails and deletes nothing
    Write,          // replaceFile throws as on a full disk, the old file whole
    Read,           // readFile throws an I/O error
    Stat,           // status answers "cannot tell" with an I/O error
    Rename,         // replaceFile throws at its final rename, the old file whole
};

// "setattr", "mkdir", "create", "delete", "write", "read", "stat", "rename".
bool parseFaultOperation(std::string_view name, FaultOperation& operation);

// Passes every call on to another file system, except those that a test has
// made fail: an armed operation fails on exactly the path the program names,
// every time, until it is healed. As root, permissions never refuse anything,
// so this is how tests reach the program's failure paths. Safe to use from
// several threads when the file system it wraps is.
class FaultInjectingFileSystem : public ForwardingFileSystem {
public:
    using ForwardingFileSystem::ForwardingFileSystem;

    void fail(FaultOperation operation, std::u16string path);
    void heal(FaultOperation operation, const std::u16string& path);
    // From now on the folder is the mount point of a volume that is not
    // there: volumeAway answers yes for it and every folder below it, until
    // the volume is back.
    void takeVolumeAway(std::u16string mountPoint);
    void bringVolumeBack(const std::u16string& mountPoint);

    sys::ItemStatus status(std::u16string_view path) override;
    sys::Outcome setAttributes(std::u16string_view path, sys::AttributeWord word) override;
    void createDirectory(const std::u16string& path) override;
    sys::Outcome deleteFile(const std::u16string& path) override;
    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override;
    void replaceFile(const std::u16string& path, const std::string& bytes) override;
    bool volumeAway(std::u16string_view folder) override;

private:
    bool armed(FaultOperation operation, const std::u16string& path) const;

    mutable std::mutex faultsLock_;
    std::set<std::pair<FaultOperation, std::u16string>> faults_;
    std::set<std::u16string> awayMountPoints_;
};

}  // namespace support
