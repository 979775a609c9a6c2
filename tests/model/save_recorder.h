#pragma once
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "support/forwarding_file_system.h"

namespace model {

// Passes every call on, and keeps the bytes of every replacement of the list
// file that completed: the only contents the list file may ever hold. The
// latest completed save (a replacement, or the deletion that keeps an empty
// list as no file) is what a power cut must leave.
class SaveRecorder : public support::ForwardingFileSystem {
public:
    SaveRecorder(sys::FileSystem& inner, std::u16string listPath)
        : ForwardingFileSystem(inner), listPath_(std::move(listPath)) {}

    void replaceFile(const std::u16string& path, const std::string& bytes) override {
        ForwardingFileSystem::replaceFile(path, bytes);
        if (path != listPath_) return;
        saved_.insert(bytes);
        latest_ = bytes;
    }
    sys::Outcome deleteFile(const std::u16string& path) override {
        sys::Outcome deleted = ForwardingFileSystem::deleteFile(path);
        if (deleted && path == listPath_) latest_.reset();
        return deleted;
    }

    bool wasSaved(const std::string& bytes) const { return saved_.contains(bytes); }
    // Nothing when no save wrote the file yet, or the latest deleted it.
    const std::optional<std::string>& latest() const { return latest_; }

private:
    std::u16string listPath_;
    std::set<std::string> saved_;
    std::optional<std::string> latest_;
};

}  // namespace model
