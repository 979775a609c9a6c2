#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace ui {

// Long work started on a thread of its own, away from the window's thread,
// which stays free to paint. `whenDone` runs on the worker, right after the
// work: a front-end wakes its waiting loop there. Should no thread start (no
// thread to give, no memory), the work runs here and now instead. finish()
// waits for the work and throws again what the work threw, on the caller's
// thread.
class WorkThread {
public:
    explicit WorkThread(std::function<void()> work, std::function<void()> whenDone = {})
        : work_(std::move(work)), whenDone_(std::move(whenDone)) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (...) {
            run();
        }
    }
    ~WorkThread() {
        if (thread_.joinable()) thread_.join();
    }
    WorkThread(const WorkThread&) = delete;
    WorkThread& operator=(const WorkThread&) = delete;

    bool done() const {
        const std::lock_guard<std::mutex> hold(lock_);
        return done_;
    }
    // True once the work is done; false when it is not done by then.
    bool waitFor(std::chrono::milliseconds atMost) const {
        std::unique_lock<std::mutex> hold(lock_);
        return ended_.wait_for(hold, atMost, [this] { return done_; });
    }
    void finish() {
        if (thread_.joinable()) thread_.join();
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    void run() {
        try {
            work_();
        } catch (...) {
            failure_ = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> hold(lock_);
            done_ = true;
        }
        ended_.notify_all();
        if (whenDone_) whenDone_();
    }

    std::function<void()> work_;
    std::function<void()> whenDone_;
    std::exception_ptr failure_;
    mutable std::mutex lock_;
    mutable std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// Once the desktop session has ended, the close's save has run: work still
// in flight (a call stuck on a network volume that no longer answers) gets
// this long to end, then it is abandoned with the process.
inline constexpr std::chrono::seconds kSessionEndGrace{3};

// Ends the process at once, stuck threads and all, running nothing more:
// the system lets go of every file and lock.
[[noreturn]] inline void abandonWorkAndEnd() { std::_Exit(0); }

}  // namespace ui
