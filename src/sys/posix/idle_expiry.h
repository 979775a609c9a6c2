#pragma once
#include <chrono>

namespace sys::posix {

// Tells when a cache is to be dropped: what a pass over a long list learns
// about volumes and folders is kept while its calls follow one another, and
// dropped after a pause, so that a later command sees what changed on the
// disk meanwhile (another volume mounted on a freed device number, a
// `.hidden` file edited by hand). Not locked: its owner calls it under its
// own lock.
class IdleExpiry {
public:
    static constexpr std::chrono::steady_clock::duration kIdleLimit = std::chrono::seconds(2);

    // True when the cache is to be dropped: the first call, or the first
    // after more than kIdleLimit without calls.
    bool expiredAt(std::chrono::steady_clock::time_point now) {
        const bool expired = !started_ || now - last_ > kIdleLimit || now < last_;
        started_ = true;
        last_ = now;
        return expired;
    }

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace sys::posix
