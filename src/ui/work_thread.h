#pragma once
#include <atomic>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>

namespace ui {

// Long work started on a thread of its own, away from the window's thread,
// which stays free to paint. `whenDone` runs on the worker, right after the
// work: a front-end wakes its waiting loop there. Should the system refuse a
// thread, the work runs here and now instead. finish() waits for the work and
// throws again what the work threw, on the caller's thread.
class WorkThread {
public:
    explicit WorkThread(std::function<void()> work, std::function<void()> whenDone = {})
        : work_(std::move(work)), whenDone_(std::move(whenDone)) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            run();
        }
    }
    ~WorkThread() {
        if (thread_.joinable()) thread_.join();
    }
    WorkThread(const WorkThread&) = delete;
    WorkThread& operator=(const WorkThread&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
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
        done_.store(true, std::memory_order_release);
        if (whenDone_) whenDone_();
    }

    std::function<void()> work_;
    std::function<void()> whenDone_;
    std::exception_ptr failure_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace ui
