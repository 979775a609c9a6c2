#include "sys/bounded_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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
// runs once.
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
        sys::WorkerPool pool([&](std::function<void()> work) {
            if (started.load() >= c.startsAllowed) c.fail();
            ++started;
            return std::thread(std::move(work));
        });
        pool.run(kTasks, 8, [&](std::size_t index) {
            if (std::this_thread::get_id() == caller) callerWorked = true;
            runs[index].fetch_add(1);
        });
        for (std::size_t i = 0; i < kTasks; ++i) {
            ASSERT_EQ(runs[i].load(), 1) << c.name << ": task " << i;
        }
        if (c.startsAllowed == 0) {
            EXPECT_TRUE(callerWorked) << c.name;
        }
    }
}

// The threads of one run wait for the next: a second run as wide as the
// first starts none, and a wider one only those it lacks.
TEST(WorkerPool, KeepsItsThreadsForTheNextRun) {
    std::atomic<int> started{0};
    sys::WorkerPool pool([&](std::function<void()> work) {
        ++started;
        return std::thread(std::move(work));
    });
    const auto runAtOnce = [&](std::size_t width) {
        InFlight inFlight(static_cast<int>(width));
        pool.run(width * 4, width, [&](std::size_t) {
            inFlight.enter();
            inFlight.leave();
        });
        EXPECT_TRUE(inFlight.gathered()) << "never " << width << " at once";
    };
    runAtOnce(6);
    EXPECT_EQ(started.load(), 5);
    runAtOnce(6);
    EXPECT_EQ(started.load(), 5);
    runAtOnce(9);
    EXPECT_EQ(started.load(), 8);
}

// A run's caller wakes one waiting thread and each helper the next: runs
// opened side by side, as undo's pass and a hide's may be, each still get
// every thread they ask for while one waits.
TEST(WorkerPool, RunsSideBySideEachGetTheirWidthFromTheWaitingThreads) {
    constexpr std::size_t kWidth = 4;
    std::atomic<int> started{0};
    sys::WorkerPool pool([&](std::function<void()> work) {
        ++started;
        return std::thread(std::move(work));
    });
    const auto runAtOnce = [&](std::size_t width) {
        InFlight inFlight(static_cast<int>(width));
        pool.run(width * 4, width, [&](std::size_t) {
            inFlight.enter();
            inFlight.leave();
        });
        return inFlight.gathered();
    };
    // Threads enough for both, waiting.
    ASSERT_TRUE(runAtOnce(2 * kWidth));
    for (int round = 0; round < 20; ++round) {
        bool otherGathered = false;
        std::thread other([&] { otherGathered = runAtOnce(kWidth); });
        const bool gathered = runAtOnce(kWidth);
        other.join();
        ASSERT_TRUE(gathered && otherGathered) << "round " << round << ": a run never had " << kWidth << " at once";
    }
    EXPECT_EQ(started.load(), static_cast<int>(2 * kWidth - 1));
}

// A task handed aside runs on a thread of the pool, not the caller's; once
// that thread waits again, the next task takes it and starts none.
TEST(WorkerPool, ATaskHandedAsideRunsOnAWaitingThread) {
    std::atomic<int> started{0};
    sys::WorkerPool pool([&](std::function<void()> work) {
        ++started;
        return std::thread(std::move(work));
    });
    std::mutex lock;
    std::condition_variable changed;
    int ran = 0;
    std::thread::id ranOn;
    const auto handAside = [&] {
        return pool.runAside([&] {
            const std::lock_guard<std::mutex> hold(lock);
            ++ran;
            ranOn = std::this_thread::get_id();
            changed.notify_all();
        });
    };
    const auto waitForRuns = [&](int runs) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(30), [&] { return ran == runs; });
    };
    ASSERT_TRUE(handAside());
    ASSERT_TRUE(waitForRuns(1));
    {
        const std::lock_guard<std::mutex> hold(lock);
        EXPECT_NE(ranOn, std::this_thread::get_id());
    }
    // A task handed over before its thread is back starts another; the pool
    // keeps at most 64, then refuses.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int runs = 2;; ++runs) {
        const int before = started.load();
        ASSERT_TRUE(handAside()) << "every task handed aside started a thread";
        ASSERT_TRUE(waitForRuns(runs));
        if (started.load() == before) break;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    }
}

// With every thread in a run that waits for it, a task handed aside gets a
// thread of its own, and the run ends.
TEST(WorkerPool, ATaskHandedAsideNeverWaitsForARun) {
    sys::WorkerPool pool;
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    std::atomic<int> timedOut{0};
    InFlight allThree(3);
    pool.run(3, 3, [&](std::size_t index) {
        allThree.enter();  // every thread of the pool in this run
        if (index == 0) {
            EXPECT_TRUE(pool.runAside([&] {
                const std::lock_guard<std::mutex> hold(lock);
                released = true;
                changed.notify_all();
            }));
        }
        std::unique_lock<std::mutex> hold(lock);
        if (!changed.wait_for(hold, std::chrono::seconds(30), [&] { return released; })) ++timedOut;
    });
    EXPECT_TRUE(allThree.gathered());
    EXPECT_EQ(timedOut.load(), 0);
}

// Where no thread waits and none can be started, the task is refused and
// never runs: the caller, told so, runs it another way.
TEST(WorkerPool, ATaskHandedAsideWithoutAThreadIsRefused) {
    for (const auto& fail : std::vector<std::function<void()>>{
             [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
             [] { throw std::bad_alloc(); }}) {
        sys::WorkerPool pool([&](std::function<void()>) -> std::thread {
            fail();
            return {};
        });
        bool ran = false;
        EXPECT_FALSE(pool.runAside([&] { ran = true; }));
        EXPECT_FALSE(ran);
    }
}

// A task may run its own tasks, and runs from several threads share the
// pool: every task runs once, and no run waits for another's threads.
TEST(WorkerPool, RunsInsideTasksAndFromSeveralThreadsAtOnce) {
    constexpr std::size_t kOuter = 40;
    constexpr std::size_t kInner = 50;
    std::vector<std::atomic<int>> runs(2 * kOuter * kInner);
    const auto nested = [&](std::size_t half) {
        sys::runBounded(kOuter, 8, [&](std::size_t outer) {
            sys::runBounded(kInner, 4,
                            [&](std::size_t inner) { runs[(half * kOuter + outer) * kInner + inner].fetch_add(1); });
        });
    };
    std::thread other(nested, 1);
    nested(0);
    other.join();
    for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "task " << i;
}

#if !defined(_WIN32)
// A child of fork has none of its parent's threads: its runs start their own
// and end, as the parent's do.
TEST(WorkerPool, AChildOfForkRunsItsTasks) {
    std::atomic<int> sum{0};
    sys::runBounded(64, 8, [&](std::size_t) { sum.fetch_add(1); });
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> childSum{0};
        sys::runBounded(64, 8, [&](std::size_t) { childSum.fetch_add(1); });
        ::_exit(childSum.load() == 64 ? 0 : 1);
    }
    // A child that hangs is killed at the deadline and fails the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the child's run never ended";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(sum.load(), 64);
}
#endif

}  // namespace
