// The debug builds' check that the data folder is entered by one thread at a
// time: a second thread that enters while the first is inside ends the
// program; one after the other, or one call within another, is fine.
#include "app/single_thread_check.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using app::SingleThreadCheck;

TEST(SingleThreadCheck, OneThreadAfterAnotherAndNestedCallsPass) {
    SingleThreadCheck check;
    {
        const SingleThreadCheck::Entry outer(check);
        const SingleThreadCheck::Entry inner(check);
    }
    std::thread([&] { const SingleThreadCheck::Entry entered(check); }).join();
    const SingleThreadCheck::Entry again(check);
}

TEST(SingleThreadCheckDeathTest, ASecondThreadInsideEndsTheProgram) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds keep no check";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SingleThreadCheck check;
            std::mutex lock;
            std::condition_variable changed;
            bool inside = false;
            std::thread first([&] {
                const SingleThreadCheck::Entry entered(check);
                std::unique_lock<std::mutex> hold(lock);
                inside = true;
                changed.notify_all();
                changed.wait(hold, [] { return false; });  // stays inside
            });
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return inside; });
            }
            const SingleThreadCheck::Entry second(check);
            first.join();
        },
        "entered by a second thread");
#endif
}

}  // namespace
