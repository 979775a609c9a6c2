#include "sys/bounded_workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace sys {

namespace {

// One index at a time would make every task meet the other threads on one
// counter, and neighbours' results would share cache lines between cores.
// Runs of neighbours, shrinking with the work left, make both rare on a long
// list; towards the end the runs are single tasks again, so that a slow one
// holds back few others.
constexpr std::size_t kLongestRun = 64;

std::size_t runLength(std::size_t left, std::size_t threads) {
    return std::clamp<std::size_t>(left / (threads * 8), 1, kLongestRun);
}

}  // namespace

std::thread startSystemThread(std::function<void()> work) { return std::thread(std::move(work)); }

void runBounded(std::size_t count, std::size_t limit, const std::function<void(std::size_t index)>& task,
                const StartThread& startThread) {
    if (count == 0) return;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex failureLock;
    std::exception_ptr failure;

    const std::size_t threadCount = std::min(count, std::max<std::size_t>(limit, 1));
    const auto work = [&] {
        std::size_t first = next.load(std::memory_order_relaxed);
        for (;;) {
            if (first >= count) return;
            const std::size_t end = first + runLength(count - first, threadCount);
            if (!next.compare_exchange_weak(first, end, std::memory_order_relaxed)) continue;
            for (std::size_t index = first; index < end; ++index) {
                if (failed.load(std::memory_order_relaxed)) return;
                try {
                    task(index);
                } catch (...) {
                    const std::lock_guard<std::mutex> hold(failureLock);
                    if (!failure) failure = std::current_exception();
                    failed.store(true, std::memory_order_relaxed);
                    return;
                }
            }
            first = next.load(std::memory_order_relaxed);
        }
    };

    const std::size_t helpers = threadCount - 1;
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
