#pragma once
#include <pthread.h>

namespace sys::posix {

// A mutex for the short critical sections that every item of a long pass
// goes through (a cache lookup). A waiter spins a moment before it sleeps:
// the holder most likely runs on another core and lets go within
// nanoseconds. std::mutex sleeps at once, and with a pass's threads
// outnumbering the cores each such meeting costs two context switches.
class ShortLock {
public:
    ShortLock() {
        pthread_mutexattr_t attributes;
        ::pthread_mutexattr_init(&attributes);
        ::pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
        ::pthread_mutex_init(&mutex_, &attributes);
        ::pthread_mutexattr_destroy(&attributes);
    }
    ~ShortLock() { ::pthread_mutex_destroy(&mutex_); }
    ShortLock(const ShortLock&) = delete;
    ShortLock& operator=(const ShortLock&) = delete;

    void lock() { ::pthread_mutex_lock(&mutex_); }
    bool try_lock() { return ::pthread_mutex_trylock(&mutex_) == 0; }
    void unlock() { ::pthread_mutex_unlock(&mutex_); }

private:
    pthread_mutex_t mutex_;
};

}  // namespace sys::posix
