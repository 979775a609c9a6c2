#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "support/forwarding_file_system.h"
#include "sys/path.h"

namespace support {

// Passes every call on to another file system, except that status reads of
// the items inside one folder wait until the test lets them go: a volume that
// holds the program's pass for as long as a test needs. Should the test never
// let go, a read goes on after 20 seconds, so that a failing test ends.
class HeldFileSystem : public ForwardingFileSystem {
public:
    HeldFileSystem(sys::FileSystem& inner, std::u16string heldFolder)
        : ForwardingFileSystem(inner), heldPrefix_(std::move(heldFolder) + sys::kPathSeparator) {}

    // Waits until a read is held, for at most the given time; true when one is.
    bool waitUntilHolding(std::chrono::milliseconds atMost) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, atMost, [&] { return holding_ > 0; });
    }
    void letGo() {
        const std::lock_guard<std::mutex> hold(lock_);
        releasedRound_ = round_;
        changed_.notify_all();
    }
    // After letGo: the reads from now on are held again, until the next
    // letGo; those let go before stay let go.
    void holdAgain() {
        const std::lock_guard<std::mutex> hold(lock_);
        ++round_;
        holding_ = 0;
    }

    sys::ItemStatus status(std::u16string_view path) override {
        if (path.starts_with(heldPrefix_)) {
            std::unique_lock<std::mutex> hold(lock_);
            ++holding_;
            changed_.notify_all();
            const int round = round_;
            changed_.wait_for(hold, std::chrono::seconds(20), [&] { return releasedRound_ >= round; });
        }
        return ForwardingFileSystem::status(path);
    }

private:
    std::u16string heldPrefix_;
    std::mutex lock_;
    std::condition_variable changed_;
    int holding_ = 0;
    int round_ = 0;
    int releasedRound_ = -1;
};

}  // namespace support
