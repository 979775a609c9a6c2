#include "sys/bounded_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Counts the tasks running at once; the first `until` of them wait for one
// another, so that reaching that many at once is shown, not hoped for.
class InFlight {
public:
    explicit InFlight(int until) : until_(until) {}

    void enter() {
        std::unique_lock<std::mutex> hold(lock_);
        ++now_;
        most_ = std::max(most_, now_);
        if (arrived_ < until_) {
            ++arrived_;
            changed_.notify_all();
            gathered_ =
                changed_.wait_for(hold, std::chrono::seconds(30), [&] { return arrived_ == until_; }) && gathered_;
        }
    }
    void leave() {
        const std::lock_guard<std::mutex> hold(lock_);
        --now_;
    }
    int most() const { return most_; }
    bool gathered() const { return gathered_; }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int until_;
    int arrived_ = 0;
    int now_ = 0;
    int most_ = 0;
    bool gathered_ = true;
};

TEST(RunBounded, RunsEveryTaskOnceWithAsManyAtOnceAsAllowedAndNoMore) {
    for (const std::size_t limit : {std::size_t{1}, std::size_t{4}, std::size_t{16}}) {
        constexpr std::size_t kTasks = 200;
        InFlight inFlight(static_cast<int>(limit));
        std::vector<std::atomic<int>> runs(kTasks);
        sys::runBounded(kTasks, limit, [&](std::size_t index) {
            inFlight.enter();
            runs[index].fetch_add(1);
            inFlight.leave();
        });
        for (std::size_t i = 0; i < kTasks; ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i << ", limit " << limit;
        EXPECT_TRUE(inFlight.gathered()) << "never " << limit << " at once";
        EXPECT_EQ(inFlight.most(), static_cast<int>(limit));
    }
}

TEST(RunBounded, FewerTasksThanTheLimitAndNoTasksAtAll) {
    std::vector<std::atomic<int>> runs(3);
    sys::runBounded(3, 32, [&](std::size_t index) { runs[index].fetch_add(1); });
    for (const std::atomic<int>& run : runs) EXPECT_EQ(run.load(), 1);
    bool ran = false;
    sys::runBounded(0, 32, [&](std::size_t) { ran = true; });
    EXPECT_FALSE(ran);
}

// A task that throws ends the run: the exception reaches the caller once
// the tasks in hand have ended, and the tasks not yet begun never begin.
TEST(RunBounded, TheFirstExceptionReachesTheCallerAndEndsTheRun) {
    constexpr std::size_t kTasks = 1000;
    std::atomic<std::size_t> ended{0};
    EXPECT_THROW(sys::runBounded(kTasks, 4,
                                 [&](std::size_t index) {
                                     if (index == 10) throw std::runtime_error("task 10");
                                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                     ended.fetch_add(1);
                                 }),
                 std::runtime_error);
    EXPECT_LT(ended.load(), kTasks - 1);
}

// A thread that cannot be started, whatever the reason, leaves its share
// to the threads that did start, or to the caller alone: every task still
// runs once, and the threads already started are joined, not left running.
TEST(RunBounded, ThreadsThatCannotStartLeaveTheirShareToTheOthers) {
    struct Case {
        const char* name;
        int startsAllowed;  // then every start throws
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"no memory for the first", 0, [] { throw std::bad_alloc(); }},
        {"no memory for the third", 2, [] { throw std::bad_alloc(); }},
        {"no thread for the second", 1,
         [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }},
        {"something else entirely", 1, [] { throw 42; }},
    };
    for (const Case& c : cases) {
        constexpr std::size_t kTasks = 300;
        std::vector<std::atomic<int>> runs(kTasks);
        std::atomic<int> started{0};
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> callerWorked{false};
        sys::runBounded(
            kTasks, 8,
            [&](std::size_t index) {
                if (std::this_thread::get_id() == caller) callerWorked = true;
                runs[index].fetch_add(1);
            },
            [&](std::function<void()> work) {
                if (started.load() >= c.startsAllowed) c.fail();
                ++started;
                return std::thread(std::move(work));
            });
        for (std::size_t i = 0; i < kTasks; ++i) {
            ASSERT_EQ(runs[i].load(), 1) << c.name << ": task " << i;
        }
        if (c.startsAllowed == 0) {
            EXPECT_TRUE(callerWorked) << c.name;
        }
    }
}

}  // namespace
