#include "sys/bounded_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace sys {

namespace {

// One index at a time would make every task meet the other threads on one
// counter, and neighbours' results would share cache lines between cores.
// Runs of neighbours, shrinking with the work left, make both rare on a long
// list; towards the end the runs are single tasks again, so that a slow one
// holds back few others.
constexpr std::size_t kLongestRun = 64;

// More threads than any run asks for are never kept.
constexpr std::size_t kMostThreads = 64;

std::size_t runLength(std::size_t left, std::size_t threads) {
    return std::clamp<std::size_t>(left / (threads * 8), 1, kLongestRun);
}

// One call of run: its tasks, and the seats it offers the waiting threads.
class Job {
public:
    Job(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& task)
        : count_(count), threads_(threads), task_(task) {}

    // Takes tasks until none is left or one has failed.
    void work() {
        std::size_t first = next_.load(std::memory_order_relaxed);
        for (;;) {
            if (first >= count_) return;
            const std::size_t end = first + runLength(count_ - first, threads_);
            if (!next_.compare_exchange_weak(first, end, std::memory_order_relaxed)) continue;
            for (std::size_t index = first; index < end; ++index) {
                if (failed_.load(std::memory_order_relaxed)) return;
                try {
                    task_(index);
                } catch (...) {
                    const std::lock_guard<std::mutex> hold(failureLock_);
                    if (!failure_) failure_ = std::current_exception();
                    failed_.store(true, std::memory_order_relaxed);
                    return;
                }
            }
            first = next_.load(std::memory_order_relaxed);
        }
    }
    // Whether a helper seated now would find a task.
    bool tasksLeft() const {
        return next_.load(std::memory_order_relaxed) < count_ && !failed_.load(std::memory_order_relaxed);
    }
    void rethrowFailure() {
        if (failure_) std::rethrow_exception(failure_);
    }

    // Guarded by the pool's lock.
    std::size_t seats = 0;    // helpers still welcome
    std::size_t working = 0;  // helpers that took a seat and have not left

private:
    // What every task reads lies apart from the counter every run moves and
    // from the seats the pool's lock guards: a thread that takes a run would
    // otherwise take that line from all the others, again and again.
    alignas(64) const std::size_t count_;
    const std::size_t threads_;
    const std::function<void(std::size_t)>& task_;
    std::atomic<bool> failed_{false};
    alignas(64) std::atomic<std::size_t> next_{0};
    alignas(64) std::mutex failureLock_;
    std::exception_ptr failure_;
};

}  // namespace

struct WorkerPool::State {
    explicit State(StartThread start) : startThread(std::move(start)) {}

    // A waiting thread's life: run a task handed aside, or take a seat at the
    // oldest run that offers one, work, and wait again. A run's caller wakes
    // one thread, not all it may use, and a helper that sits down while tasks
    // are left wakes the next: a run of quick tasks, which its caller all but
    // finishes alone, costs a wake or two instead of thirty, and a run that
    // waits on a slow disk still fills its seats, a wake apart.
    void serve() {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            wake.wait(hold, [&] { return stopping || !aside.empty() || !open.empty(); });
            if (!aside.empty()) {
                // Its thread was counted out of `free` when it was handed over.
                std::function<void()> task = std::move(aside.front());
                aside.pop_front();
                hold.unlock();
                task();
                task = nullptr;  // what it holds goes before the thread waits again
                hold.lock();
                ++free;
                continue;
            }
            if (stopping) {
                --threads;
                --free;
                return;
            }
            // A run whose tasks are all taken offers no more seats.
            while (!open.empty() && !open.front()->tasksLeft()) {
                open.front()->seats = 0;
                open.pop_front();
            }
            if (open.empty()) continue;
            Job& job = *open.front();
            if (--job.seats == 0) open.pop_front();
            ++job.working;
            --free;
            // The next seat, at this run or the one after it.
            const bool wakeNext = free > starting && !open.empty();
            hold.unlock();
            if (wakeNext) wake.notify_one();
            job.work();
            hold.lock();
            ++free;
            if (--job.working == 0) left.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable wake;             // a run was opened, a task handed aside, or the pool stops
    std::condition_variable left;             // a helper left its run
    std::deque<Job*> open;                    // runs with seats, oldest first
    std::deque<std::function<void()>> aside;  // tasks handed aside, each with a thread counted out of `free`
    std::size_t threads = 0;
    // Threads that wait, or are on their way to, and are not yet counted
    // for a task handed aside; among them those a run is still starting.
    std::size_t free = 0;
    std::size_t starting = 0;
    bool stopping = false;
    StartThread startThread;
};

std::thread startSystemThread(std::function<void()> work) { return std::thread(std::move(work)); }

WorkerPool::WorkerPool(StartThread startThread) : state_(std::make_shared<State>(std::move(startThread))) {}

WorkerPool::~WorkerPool() {
    const std::lock_guard<std::mutex> hold(state_->lock);
    state_->stopping = true;
    state_->wake.notify_all();
}

void WorkerPool::run(std::size_t count, std::size_t limit, const std::function<void(std::size_t index)>& task) {
    if (count == 0) return;
    const std::size_t threads = std::min(count, std::max<std::size_t>(limit, 1));
    Job job(count, threads, task);
    const std::size_t helpers = threads - 1;
    State& state = *state_;
    if (helpers > 0) {
        std::size_t toStart = 0;
        bool wakeOne = false;
        {
            const std::lock_guard<std::mutex> hold(state.lock);
            job.seats = helpers;
            state.open.push_back(&job);
            if (helpers > state.free) toStart = std::min(helpers - state.free, kMostThreads - state.threads);
            wakeOne = state.free > state.starting;
            // Counted as free from now, so that a run beside this one does
            // not start threads for the same seats.
            state.threads += toStart;
            state.free += toStart;
            state.starting += toStart;
        }
        // The helper woken wakes the next (serve).
        if (wakeOne) state.wake.notify_one();
        std::size_t started = 0;
        try {
            for (; started < toStart; ++started) {
                std::thread thread = state.startThread([shared = state_] { shared->serve(); });
                if (!thread.joinable()) break;
                thread.detach();
            }
        } catch (...) {
            // Out of threads or of memory: fewer at once, the same work.
        }
        if (toStart > 0) {
            const std::lock_guard<std::mutex> hold(state.lock);
            state.starting -= toStart;
            state.threads -= toStart - started;
            state.free -= toStart - started;
        }
    }
    job.work();
    if (helpers > 0) {
        std::unique_lock<std::mutex> hold(state.lock);
        // No helper sits down once the tasks are gone; those seated finish.
        if (job.seats > 0) state.open.erase(std::find(state.open.begin(), state.open.end(), &job));
        state.left.wait(hold, [&] { return job.working == 0; });
    }
    job.rethrowFailure();
}

bool WorkerPool::runAside(std::function<void()> task) {
    State& state = *state_;
    {
        const std::lock_guard<std::mutex> hold(state.lock);
        // A thread that exists takes it; one a run is still starting may never.
        if (state.free > state.starting) {
            --state.free;
            state.aside.push_back(std::move(task));
            state.wake.notify_one();
            return true;
        }
        if (state.threads >= kMostThreads) return false;
        ++state.threads;
    }
    try {
        std::thread thread = state.startThread([shared = state_, first = std::move(task)]() mutable {
            first();
            first = nullptr;
            {
                const std::lock_guard<std::mutex> hold(shared->lock);
                ++shared->free;
            }
            shared->serve();
        });
        if (thread.joinable()) {
            thread.detach();
            return true;
        }
    } catch (...) {
        // No thread to give, or no memory: the caller runs it another way.
    }
    const std::lock_guard<std::mutex> hold(state.lock);
    --state.threads;
    return false;
}

namespace {

// The process's pool, for the handlers around fork.
WorkerPool* sharedPool = nullptr;

}  // namespace

void WorkerPool::lockForFork() { sharedPool->state_->lock.lock(); }
void WorkerPool::unlockAfterFork() { sharedPool->state_->lock.unlock(); }
// A child of fork has none of the threads, and what they wait on may be in
// any state: the child leaves all of it and starts afresh.
void WorkerPool::startAfreshAfterFork() { sharedPool->state_ = std::make_shared<State>(startSystemThread); }

WorkerPool& processPool() {
    // Never destroyed: a thread still in a task at exit (a disk that stopped
    // answering) must not hold the process up, and waiting ones end with it.
    static WorkerPool* const pool = [] {
        sharedPool = new WorkerPool();
#if !defined(_WIN32)
        ::pthread_atfork(WorkerPool::lockForFork, WorkerPool::unlockAfterFork, WorkerPool::startAfreshAfterFork);
#endif
        return sharedPool;
    }();
    return *pool;
}

void runBounded(std::size_t count, std::size_t limit, const std::function<void(std::size_t index)>& task) {
    processPool().run(count, limit, task);
}

}  // namespace sys
