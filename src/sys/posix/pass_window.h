#pragma once
#include <chrono>

namespace sys::posix {

// What a pass over a long list learns about volumes and folders is kept while
// its calls follow one another, and dropped after a pause: a later command
// then sees what changed on the disk meanwhile (another volume mounted on a
// freed device number, a `.hidden` file edited by hand). Not locked: its
// owner calls it under its own lock.
class PassWindow {
public:
    static constexpr std::chrono::steady_clock::duration kPause = std::chrono::seconds(2);

    // True when what was kept is to be dropped: the first call, or the first
    // after a pause.
    bool pausedBefore(std::chrono::steady_clock::time_point now) {
        const bool paused = !started_ || now - last_ > kPause || now < last_;
        started_ = true;
        last_ = now;
        return paused;
    }

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace sys::posix
