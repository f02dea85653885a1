/*
 * Checks the thread pool's ordering, pausing, dropping of tasks, shutdown and replacement of stuck
 * workers, and the mapping of priorities to system values. Timing is controlled by a gate: a task
 * reports through a promise that it has started and then waits, so the test knows the worker is
 * busy while it queues more. Futures carry results back and show whether a task ran, failed or was
 * dropped. Waits that should succeed have a long bound, and waits that should time out have a
 * short one.
 */
#include "foundation/system/ThreadName.h"
#include "foundation/threading/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <mutex>
#include <stdexcept>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Priority = ThreadPool::TaskPriority;

// Only a failing test waits this long, because a wait ends as soon as its task is done. It keeps a
// lost task from hanging the whole run.
constexpr auto kPoolTestBound = 30s;

// A gate that tasks wait on until the test opens it.
class Gate {
public:
    void open()
    {
        // A promise accepts only one value and throws on a second, but the gate may be opened
        // twice: by the test and again by TearDown.
        std::call_once(m_opened, [this] { m_promise.set_value(); });
    }
    // Returns at once when the gate is already open, since it never closes again.
    void wait() const { m_future.wait(); }

private:
    std::once_flag m_opened;
    std::promise<void> m_promise;
    // Must stay below m_promise: members are initialized in the order of declaration, and this one
    // takes its future from the promise. A shared future allows several tasks to wait.
    std::shared_future<void> m_future = m_promise.get_future().share();
};

// False means that the time ran out. After true, get() does not block.
template <typename T>
bool ready(std::future<T>& future)
{
    return future.wait_for(kPoolTestBound) == std::future_status::ready;
}

TEST(ThreadPoolTest, RunsEveryTaskAndStoresResultsAndExceptionsInFutures)
{
    ThreadPool pool(4, "Test", VistrelThreadPriority::Normal);
    // Atomic because four workers count at the same time.
    std::atomic<int> runs{0};
    std::vector<std::future<int>> futures;
    for (int i = 0; i < 200; ++i) {
        // Odd numbers go in with high priority and even ones with low, so both queues are in use.
        // The last argument is handed to the task as `v`.
        futures.push_back(pool.enqueueToTaskMap(
            i % 2 ? Priority::High : Priority::Low, static_cast<std::uint64_t>(i),
            [&runs](int v) {
                ++runs;
                return v * 2;
            },
            i));
    }
    auto failing = pool.enqueueToTaskMap(Priority::Low, 0, []() -> int { throw std::runtime_error("task failed"); });
    for (int i = 0; i < 200; ++i) {
        // Asserted before get(), which would otherwise block without limit on a task that never
        // ran.
        ASSERT_TRUE(ready(futures[i]));
        EXPECT_EQ(futures[i].get(), i * 2);
    }
    ASSERT_TRUE(ready(failing));
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(runs.load(), 200);
    // The pool still works after a task threw.
    auto after = pool.enqueueToTaskMap(Priority::High, 0, [] { return 5; });
    ASSERT_TRUE(ready(after));
    EXPECT_EQ(after.get(), 5);
}

// One worker, held by a first task, so that the order of the queued tasks shows.
class SingleWorkerPoolTest : public ::testing::Test {
protected:
    // A failed check must not leave the worker held while the pool is destroyed.
    void TearDown() override { m_gate.open(); }

    // Returns once the worker is inside the holding task. Without waiting for that, a task queued
    // next could run before the others are queued, and the order would prove nothing.
    void holdTheWorker()
    {
        std::promise<void> started;
        auto startedFuture = started.get_future();
        m_holding = m_pool.enqueueToTaskMap(Priority::High, 0, [this, &started] {
            started.set_value();
            m_gate.wait();
        });
        ASSERT_TRUE(ready(startedFuture));
    }

    // Queues a task that notes its id when it runs, so the order of execution can be compared
    // afterwards.
    std::future<void> record(Priority priority, std::uint64_t key, int id)
    {
        return m_pool.enqueueToTaskMap(priority, key, [this, id] {
            std::lock_guard lock(m_orderMutex);
            m_order.push_back(id);
        });
    }

    std::vector<int> order()
    {
        // A worker may still be appending, so the copy is made under the lock.
        std::lock_guard lock(m_orderMutex);
        return m_order;
    }

    // Declared before the pool and so destroyed after it: a worker waiting on the gate never
    // outlives it.
    Gate m_gate;
    ThreadPool m_pool{1, "Single", VistrelThreadPriority::Normal};
    std::future<void> m_holding;
    std::mutex m_orderMutex;
    std::vector<int> m_order;
};

TEST_F(SingleWorkerPoolTest, HighPriorityFirstThenSmallestKeyThenQueueOrder)
{
    holdTheWorker();
    record(Priority::Low, 1, 1);
    record(Priority::High, 50, 2);
    record(Priority::Low, 0, 3);
    record(Priority::High, 7, 4);
    record(Priority::Low, 1, 5);
    // Low priority with the largest key, so it runs last. Once it is ready, the other five have
    // been recorded.
    auto last = record(Priority::Low, 9, 6);
    m_gate.open();
    ASSERT_TRUE(ready(last));
    // High priority comes first by key: 7 (id 4), then 50 (id 2). Low priority follows: key 0 (id
    // 3), the two with key 1 in the order they were queued (ids 1 and 5), then key 9 (id 6).
    EXPECT_EQ(order(), (std::vector<int>{4, 2, 3, 1, 5, 6}));
}

TEST_F(SingleWorkerPoolTest, LowPriorityPauseLetsHighPriorityRun)
{
    ASSERT_TRUE(m_pool.pauseLowPriorityAndWaitUntilPausedBlocking(kPoolTestBound));
    // Queued before the high one, so without the pause it would normally run first.
    auto low = record(Priority::Low, 0, 1);
    auto high = record(Priority::High, 0, 2);
    ASSERT_TRUE(ready(high));
    EXPECT_EQ(low.wait_for(50ms), std::future_status::timeout);
    m_pool.resume();
    ASSERT_TRUE(ready(low));
    EXPECT_EQ(order(), (std::vector<int>{2, 1}));
}

TEST_F(SingleWorkerPoolTest, PauseWaitsForTheRunningTaskAndTimesOut)
{
    holdTheWorker();
    // The held task cannot end, so the wait runs out. The request to pause stays in force all the
    // same, which keeps the task queued next from starting as soon as the gate opens.
    EXPECT_FALSE(m_pool.pauseAndWaitUntilPausedBlocking(100ms));
    auto queued = record(Priority::High, 0, 1);
    // The call blocks until the running task ends, and this thread has to open the gate for that,
    // so the call runs on another thread.
    std::future<bool> paused =
        std::async(std::launch::async, [this] { return m_pool.pauseAndWaitUntilPausedBlocking(kPoolTestBound); });
    m_gate.open();
    ASSERT_TRUE(ready(paused));
    EXPECT_TRUE(paused.get());
    // Paused: the queued task does not start until resumed.
    EXPECT_EQ(queued.wait_for(50ms), std::future_status::timeout);
    // One call lifts the pause, although it was requested twice.
    m_pool.resume();
    ASSERT_TRUE(ready(queued));
}

TEST_F(SingleWorkerPoolTest, WaitsForHighPriorityTasksAndDropsTasksByKeyOrMap)
{
    holdTheWorker();
    auto keyed = record(Priority::Low, 42, 1);
    auto keyedHigh = record(Priority::High, 42, 2);
    auto other = record(Priority::Low, 43, 3);
    // Removes the key from both priorities. The task with key 43 stays.
    m_pool.removeTasksWithKey(42);
    EXPECT_EQ(m_pool.getQueuedTaskCount(Priority::Low), 1u);
    // The holding task has high priority too but is already running, so it is not counted as
    // queued.
    EXPECT_EQ(m_pool.getQueuedTaskCount(Priority::High), 0u);
    // Here the running task does count: no high task is queued, yet the wait fails until the gate
    // opens.
    EXPECT_FALSE(m_pool.waitUntilHighPriorityTasksFinished(50ms));
    m_gate.open();
    EXPECT_TRUE(m_pool.waitUntilHighPriorityTasksFinished(kPoolTestBound));
    ASSERT_TRUE(ready(other));
    // A dropped task breaks its promise, so get() throws instead of waiting forever.
    EXPECT_THROW(keyed.get(), std::future_error);
    EXPECT_THROW(keyedHigh.get(), std::future_error);
    EXPECT_EQ(order(), (std::vector<int>{3}));
}

TEST(ThreadPoolTest, APoolWithoutWorkersAcceptsButNeverRuns)
{
    ThreadPool pool(0, "Empty", VistrelThreadPriority::Lowest);
    auto future = pool.enqueueToTaskMap(Priority::High, 0, [] { return 1; });
    // The task is accepted but stays queued, and the pool must still be destroyed normally with it
    // at the end of the test.
    EXPECT_EQ(future.wait_for(50ms), std::future_status::timeout);
}

TEST(ThreadPoolTest, DestructionDropsQueuedTasksWithABrokenPromise)
{
    // The gate, the futures and the opener are declared outside the block because they are used
    // after the pool is gone.
    Gate gate;
    std::future<void> queued;
    std::future<void> running;
    std::thread opener;
    {
        ThreadPool pool(1, "Dropping", VistrelThreadPriority::Normal);
        std::promise<void> started;
        auto startedFuture = started.get_future();
        running = pool.enqueueToTaskMap(Priority::Low, 0, [&] {
            started.set_value();
            gate.wait();
        });
        ASSERT_TRUE(ready(startedFuture));
        queued = pool.enqueueToTaskMap(Priority::Low, 1, [] {});
        // Paused, the worker takes nothing more once the running task ends, however soon the
        // gate opens: the queued task is still queued when the destructor comes. (The wait times
        // out at once: the running task holds the worker.)
        EXPECT_FALSE(pool.pauseAndWaitUntilPausedBlocking(0ms));
        // Opens the gate while the destructor waits for the running task.
        opener = std::thread([&gate] { gate.open(); });
    }
    opener.join();
    // The destructor waited for the running task, so it ended normally. Only the queued one is
    // dropped.
    EXPECT_NO_THROW(running.get());
    try {
        queued.get();
        FAIL() << "the queued task ran";
    } catch (const std::future_error& e) {
        EXPECT_EQ(e.code(), std::future_errc::broken_promise);
    }
}

TEST(ThreadPoolTest, WorkersAreNamedAfterThePoolAndTheirIndex)
{
    ThreadPool pool(1, "Texture Loading", VistrelThreadPriority::Normal);
    auto name = pool.enqueueToTaskMap(Priority::Low, 0, [] { return vistrel::system::getCurrentThreadName(); });
    ASSERT_TRUE(ready(name));
    // The name has 24 bytes, more than the system keeps, so it has to come from the program's own
    // record.
    EXPECT_EQ(name.get(), "Texture Loading thread 0");
}

TEST(ThreadPoolTest, ControlThreadReplacesAStuckWorkerThatMayOutliveThePool)
{
    // The abandoned thread uses the gate and the promise after the pool's destruction, so both
    // live outside the block.
    Gate gate;
    std::promise<void> stuckFinished;
    auto stuckFinishedFuture = stuckFinished.get_future();
    {
        ThreadPool pool(1, "Stuck", VistrelThreadPriority::Normal);
        std::promise<void> started;
        auto startedFuture = started.get_future();
        pool.enqueueToTaskMap(Priority::Low, 0, [&] {
            started.set_value();
            gate.wait();
            stuckFinished.set_value();
        });
        ASSERT_TRUE(ready(startedFuture));
        // Started only once the single worker is known to hang, so the next task can run on
        // nothing but a replacement.
        pool.startControlThread(20ms, 5ms, VistrelThreadPriority::Normal);
        // Runs on the replacement worker while the first task still hangs.
        auto next = pool.enqueueToTaskMap(Priority::Low, 1, [] { return vistrel::system::getCurrentThreadName(); });
        ASSERT_TRUE(ready(next));
        // The replacement takes over the index of the worker it replaces, and with it the name.
        EXPECT_EQ(next.get(), "Stuck thread 0");
    }
    // The abandoned thread finishes its task after the pool is gone.
    gate.open();
    // Waiting here keeps the gate and the promise alive until the abandoned task has used them.
    EXPECT_EQ(stuckFinishedFuture.wait_for(kPoolTestBound), std::future_status::ready);
}

TEST(ThreadPoolTest, WaitUntilTimeoutOrConditionTestsThePredicateFirst)
{
    std::mutex mutex;
    std::condition_variable condition;
    std::unique_lock lock(mutex);
    // True even with no time to wait, because the predicate is tested before the clock. The lock
    // must already be held by the caller.
    EXPECT_TRUE(ThreadPool::waitUntilTimeoutOrCondition(0ms, condition, lock, [] { return true; }));
    EXPECT_FALSE(ThreadPool::waitUntilTimeoutOrCondition(10ms, condition, lock, [] { return false; }));
}

TEST(ThreadPriorityTest, LadderOfFiveStepsPerPolicy)
{
    const int min = sched_get_priority_min(SCHED_RR);
    const int max = sched_get_priority_max(SCHED_RR);
    // On Linux the range is 1 to 99, which gives 1, 25, 50, 74 and 99 with integer division.
    const int mid = (min + max) / 2;
    EXPECT_EQ(ThreadPriorityForPolicy(SCHED_RR, VistrelThreadPriority::Lowest), min);
    EXPECT_EQ(ThreadPriorityForPolicy(SCHED_RR, VistrelThreadPriority::Low), (min + mid) / 2);
    EXPECT_EQ(ThreadPriorityForPolicy(SCHED_RR, VistrelThreadPriority::Normal), mid);
    EXPECT_EQ(ThreadPriorityForPolicy(SCHED_RR, VistrelThreadPriority::High), (mid + max) / 2);
    EXPECT_EQ(ThreadPriorityForPolicy(SCHED_RR, VistrelThreadPriority::Highest), max);
    // The time-shared policy has no range of priorities on Linux: its minimum and maximum are both
    // 0.
    EXPECT_EQ(ThreadPriorityForPolicy(SCHED_OTHER, VistrelThreadPriority::Highest), 0);
    SetCurrentThreadPriority(VistrelThreadPriority::Highest);
}

// Under the time-shared policy the steps are nice values: the lowest the nicest, the low one
// halfway to it, the others the process's own value (never above it).
TEST(ThreadPriorityTest, TimeSharedStepsAreNiceValues)
{
    struct Case {
        int processNice;
        VistrelThreadPriority priority;
        int nice;
    };
    // The low step is (process value + 19) / 2, cut to a whole number: 0 gives 9, 10 gives 14 and
    // -5 gives 7. A process already at 19 stays there.
    for (const Case& c : {Case{0, VistrelThreadPriority::Lowest, 19}, Case{0, VistrelThreadPriority::Low, 9},
                          Case{0, VistrelThreadPriority::Normal, 0}, Case{0, VistrelThreadPriority::Highest, 0},
                          Case{10, VistrelThreadPriority::Lowest, 19}, Case{10, VistrelThreadPriority::Low, 14},
                          Case{10, VistrelThreadPriority::High, 10}, Case{-5, VistrelThreadPriority::Low, 7},
                          Case{19, VistrelThreadPriority::Normal, 19}}) {
        EXPECT_EQ(NiceValueFor(c.processNice, c.priority), c.nice)
            << "process " << c.processNice << ", step " << static_cast<int>(c.priority);
    }
}

// A pool's workers of the lowest priority run at the nicest value, those of the normal one at
// the process's: a background pool yields the processor to the threads a frame waits for.
TEST(ThreadPriorityTest, PoolWorkersTakeTheirStepsNiceValue)
{
    // getpriority may return -1 as a valid nice value, so an error shows only in errno, which has
    // to be cleared first.
    errno = 0;
    const int processNice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    ASSERT_EQ(errno, 0);
    for (const VistrelThreadPriority priority : {VistrelThreadPriority::Lowest, VistrelThreadPriority::Normal}) {
        ThreadPool pool(1, "Nice test", priority);
        auto nice = pool.enqueueToTaskMap(Priority::High, 0, [] {
            errno = 0;
            // On Linux each thread has its own nice value, so the worker asks with its thread id
            // and not with that of the process.
            return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        });
        ASSERT_EQ(nice.wait_for(kPoolTestBound), std::future_status::ready);
        EXPECT_EQ(nice.get(), NiceValueFor(processNice, priority)) << static_cast<int>(priority);
    }
    // Creating the pools must change only their workers, not the thread that made them.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), processNice) << "the caller keeps its value";
}

} // namespace
