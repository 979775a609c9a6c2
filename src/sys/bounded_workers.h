#pragma once
#include <cstddef>
#include <functional>
#include <thread>

namespace sys {

// Starts a helper thread that runs `work`. The system's way by default; it
// may throw whatever starting a thread can throw (std::system_error when the
// system has no thread to give, std::bad_alloc when there is no memory).
using StartThread = std::function<std::thread(std::function<void()> work)>;
std::thread startSystemThread(std::function<void()> work);

// Runs task(0) .. task(count - 1) on at most `limit` threads at once, the
// calling thread being one of them, and returns when every task has ended.
// Tasks are handed out in index order to the next free thread, a run of
// neighbours at a time while many are left, one at a time towards the end. A
// thread that cannot be started, for whatever reason, leaves its share to
// the others; with none, the calling thread does all the work. The first
// exception a task throws is thrown again here, after all have ended; the
// tasks not yet started then do not start.
void runBounded(std::size_t count, std::size_t limit, const std::function<void(std::size_t index)>& task,
                const StartThread& startThread = startSystemThread);

}  // namespace sys
