#pragma once
#include <atomic>
#include <cstdint>

namespace sys::posix {

// A number that no other object of this run gets: what a thread remembers of
// a cache is tied to it, never to an address that a later cache may reuse.
inline std::uint64_t newInstanceId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace sys::posix
