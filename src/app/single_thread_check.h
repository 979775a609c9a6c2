#pragma once
#ifndef NDEBUG
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#endif

namespace app {

// In debug builds, checks that an object is entered by one thread at a time:
// each of its calls holds an Entry while it runs, and a thread that enters
// while another is inside ends the program with a message, at the fault
// rather than at the damage it does later. The thread inside may enter again
// (one call calling another). Release builds keep nothing.
class SingleThreadCheck {
public:
    class Entry {
    public:
#ifdef NDEBUG
        explicit Entry(const SingleThreadCheck&) {}
#else
        explicit Entry(const SingleThreadCheck& check) : check_(check) { check_.enter(); }
        ~Entry() { check_.leave(); }
#endif
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
#ifndef NDEBUG
        const SingleThreadCheck& check_;
#endif
    };

#ifndef NDEBUG
private:
    void enter() const {
        const std::thread::id self = std::this_thread::get_id();
        std::thread::id inside{};
        if (!owner_.compare_exchange_strong(inside, self) && inside != self) {
            std::fputs("deduvuvu: entered by a second thread while another is inside\n", stderr);
            std::abort();
        }
        ++depth_;
    }
    void leave() const {
        if (--depth_ == 0) owner_.store(std::thread::id{});
    }

    mutable std::atomic<std::thread::id> owner_{};
    mutable int depth_ = 0;  // touched by the owner only
#endif
};

}  // namespace app
