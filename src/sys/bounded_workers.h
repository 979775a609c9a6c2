#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

namespace sys {

// Starts a helper thread that runs `work`. The system's way by default; it
// may throw whatever starting a thread can throw (std::system_error when the
// system has no thread to give, std::bad_alloc when there is no memory).
using StartThread = std::function<std::thread(std::function<void()> work)>;
std::thread startSystemThread(std::function<void()> work);

// Threads kept waiting between runs: a login or an undo runs several rounds
// over its lines, and starting some thirty threads for each round costs
// about as much as a round's own work on a local disk. A thread is started
// only when a run, or a task handed aside, asks for more than are waiting,
// and then stays.
class WorkerPool {
public:
    explicit WorkerPool(StartThread startThread = startSystemThread);
    // Threads that wait end, once the tasks handed aside have run; a run
    // must not be going on.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs task(0) .. task(count - 1) on at most `limit` threads at once, the
    // calling thread being one of them, and returns when every task has
    // ended. Tasks are handed out in index order to the next free thread, a
    // run of neighbours at a time while many are left, one at a time towards
    // the end. Threads that are busy with another run, or that cannot be
    // started for whatever reason, leave their share to the others; with
    // none, the calling thread does all the work, so a task may itself call
    // run. The first exception a task throws is thrown again here, after all
    // have ended; the tasks not yet started then do not start.
    void run(std::size_t count, std::size_t limit, const std::function<void(std::size_t index)>& task);

    // Hands `task` to a waiting thread, or to one started for it, and returns
    // at once; that thread waits for the next run or task afterwards. False,
    // the task dropped, when no thread can take it (none can be started, or
    // as many as the pool keeps are busy). The task must not throw.
    bool runAside(std::function<void()> task);

    struct State;

private:
    friend WorkerPool& processPool();
    static void lockForFork();
    static void unlockAfterFork();
    static void startAfreshAfterFork();
    std::shared_ptr<State> state_;  // shared with the threads, which may outlive the pool
};

// The process's own pool, which lasts as long as the process: its waiting
// threads end with it.
WorkerPool& processPool();

// WorkerPool::run on the process's own pool.
void runBounded(std::size_t count, std::size_t limit, const std::function<void(std::size_t index)>& task);

}  // namespace sys
