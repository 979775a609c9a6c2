#pragma once
#include <cstddef>
#include <functional>

namespace sys {

// Runs task(0) .. task(count - 1) on at most `limit` threads at once, the
// calling thread being one of them, and returns when every task has ended.
// Tasks are handed out in index order, each to the next free thread. A
// thread the system refuses to start leaves its share to the others. The
// first exception a task throws is thrown again here, after all have ended;
// the tasks not yet started then do not start.
void runBounded(std::size_t count, std::size_t limit, const std::function<void(std::size_t index)>& task);

}  // namespace sys
