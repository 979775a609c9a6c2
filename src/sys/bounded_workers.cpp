#include "sys/bounded_workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace sys {

std::thread startSystemThread(std::function<void()> work) { return std::thread(std::move(work)); }

void runBounded(std::size_t count, std::size_t limit, const std::function<void(std::size_t index)>& task,
                const StartThread& startThread) {
    if (count == 0) return;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex failureLock;
    std::exception_ptr failure;

    const auto work = [&] {
        for (;;) {
            if (failed.load(std::memory_order_relaxed)) return;
            const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= count) return;
            try {
                task(index);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failureLock);
                if (!failure) failure = std::current_exception();
                failed.store(true, std::memory_order_relaxed);
                return;
            }
        }
    };

    const std::size_t helpers = std::min(count, std::max<std::size_t>(limit, 1)) - 1;
    std::vector<std::thread> threads;
    try {
        threads.reserve(helpers);
        for (std::size_t i = 0; i < helpers; ++i) {
            std::thread started = startThread(work);
            if (started.joinable()) threads.push_back(std::move(started));
        }
    } catch (...) {
        // Out of threads or of memory: fewer at once, the same work. The
        // threads already started are joined below, whatever this was.
    }
    work();
    for (std::thread& thread : threads) thread.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace sys
