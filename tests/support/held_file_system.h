#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "sys/file_system.h"
#include "sys/path.h"

namespace support {

// Passes every call on to another file system, except that status reads of
// the items inside one folder wait until the test lets them go: a volume that
// holds the program's pass for as long as a test needs. Should the test never
// let go, a read goes on after 20 seconds, so that a failing test ends.
class HeldFileSystem : public sys::FileSystem {
public:
    HeldFileSystem(sys::FileSystem& inner, std::u16string heldFolder)
        : inner_(inner), heldPrefix_(std::move(heldFolder) + sys::kPathSeparator) {}

    // Waits until a read is held, for at most the given time; true when one is.
    bool waitUntilHolding(std::chrono::milliseconds atMost) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, atMost, [&] { return holding_ > 0; });
    }
    void letGo() {
        const std::lock_guard<std::mutex> hold(lock_);
        released_ = true;
        changed_.notify_all();
    }

    sys::ItemStatus status(const std::u16string& path) override {
        if (path.starts_with(heldPrefix_)) {
            std::unique_lock<std::mutex> hold(lock_);
            ++holding_;
            changed_.notify_all();
            changed_.wait_for(hold, std::chrono::seconds(20), [&] { return released_; });
        }
        return inner_.status(path);
    }
    bool setAttributes(const std::u16string& path, sys::AttributeWord word) override { return inner_.setAttributes(path, word); }
    void noteAttributes(const std::u16string& path, sys::AttributeWord word) override { inner_.noteAttributes(path, word); }
    void createDirectory(const std::u16string& path) override { inner_.createDirectory(path); }
    sys::Outcome deleteFile(const std::u16string& path) override { return inner_.deleteFile(path); }
    std::optional<std::string> readFile(const std::u16string& path, std::size_t maxBytes) override {
        return inner_.readFile(path, maxBytes);
    }
    void replaceFile(const std::u16string& path, const std::string& bytes) override { inner_.replaceFile(path, bytes); }
    sys::LockAttempt lockFile(const std::u16string& path) override { return inner_.lockFile(path); }
    std::u16string currentDirectory() override { return inner_.currentDirectory(); }
    std::u16string executablePath() override { return inner_.executablePath(); }

private:
    sys::FileSystem& inner_;
    std::u16string heldPrefix_;
    std::mutex lock_;
    std::condition_variable changed_;
    int holding_ = 0;
    bool released_ = false;
};

}  // namespace support
