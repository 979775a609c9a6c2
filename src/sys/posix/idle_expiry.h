#pragma once
#include <atomic>
#include <chrono>
#include <limits>

namespace sys::posix {

// Tells when a cache is to be dropped: what a pass over a long list learns
// about volumes and folders is kept while its calls follow one another, and
// dropped after a pause, so that a later command sees what changed on the
// disk meanwhile (another volume mounted on a freed device number, a
// `.hidden` file edited by hand). Safe to ask from several threads at once.
class IdleExpiry {
public:
    static constexpr std::chrono::steady_clock::duration kIdleLimit = std::chrono::seconds(2);

    // True when the cache is to be dropped: the first call, or the first
    // after more than kIdleLimit without calls.
    bool expiredAt(std::chrono::steady_clock::time_point now) {
        const Ticks at = now.time_since_epoch().count();
        const Ticks last = last_.load(std::memory_order_relaxed);
        const bool expired = last == kNever || at < last || at - last > kIdleLimit.count();
        // A call is noted only a step after the last one noted: the threads of
        // a long pass then seldom write to the line they all read.
        if (expired || at - last >= kNoteStep.count()) last_.store(at, std::memory_order_relaxed);
        return expired;
    }

private:
    using Ticks = std::chrono::steady_clock::rep;
    static constexpr Ticks kNever = std::numeric_limits<Ticks>::min();
    static constexpr std::chrono::steady_clock::duration kNoteStep = std::chrono::milliseconds(50);

    std::atomic<Ticks> last_{kNever};
};

}  // namespace sys::posix
