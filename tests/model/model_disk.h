#pragma once
#include <memory>
#include <string>

#include "support/fault_injecting_file_system.h"
#include "sys/file_system.h"

namespace model {

// The disk under the model: the system's file system over a tree that is
// already made, with the program's working directory at its root. Where the
// platform's calls can be watched (Linux), the power can be cut and a replace
// can fail half-way, in its write or at its rename.
class ModelDisk {
public:
    explicit ModelDisk(const std::u16string& root);
    ~ModelDisk();
    ModelDisk(const ModelDisk&) = delete;
    ModelDisk& operator=(const ModelDisk&) = delete;

    sys::FileSystem& files();
    // The tree goes back to what lasts a power cut; false where that cannot
    // be told, and then the disk keeps everything, as after a kill.
    bool cutPower();
    // A change the user made outside the program in the folder lasts.
    void keepChangesIn(const std::u16string& folder);
    // The item's bytes and words, as another program left them, last (a
    // file's name lasts once its folder's changes are kept).
    void keepItem(const std::u16string& path);
    // Every change so far lasts, flushed or not: time enough passed for the
    // file system to write everything back.
    void writeBack();
    // Arms (or heals) a fault inside every replace of the file: a short write,
    // or a refused rename after the temporary file is written. False for any
    // other operation, or where the calls cannot be watched.
    bool failInsideReplace(support::FaultOperation operation, const std::u16string& path, bool fail);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace model
