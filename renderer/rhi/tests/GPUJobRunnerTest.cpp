#include "RhiTestSupport.h"

#include "cvars/CVarRegistry.h"
#include "rhi/GPUJobRunner.h"
#include "rhi/SingleGPUTimingCollector.h"
#include "rhi/TaggedJobScheduler.h"

#include <gtest/gtest.h>

#include <thread>

namespace rhi_test::jobs {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A runner whose clock the jobs advance: each job "takes" the time it adds.
class GPUJobRunnerTest : public ::testing::Test {
protected:
    GPUJobRunnerTest()
        : executor(registry)
    {
    }

    std::unique_ptr<GPUJobRunner> makeRunner(microseconds cpuBudget, microseconds gpuBudget)
    {
        return std::make_unique<GPUJobRunner>(cpuBudget, gpuBudget, executor, [this] { return now; });
    }
    IJobScheduler::Job taking(microseconds duration, int* runs = nullptr, int repeats = 0)
    {
        return [this, duration, runs, repeats](RenderExecutor&) {
            now += duration;
            int count = 0;
            if (runs != nullptr) {
                count = ++*runs;
            }
            return count <= repeats && repeats > 0;
        };
    }

    CVarRegistry registry;
    FakeRenderExecutor executor;
    nanoseconds now{1'000'000'000};
};

template <typename Future>
bool isReady(const Future& future)
{
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

TEST_F(GPUJobRunnerTest, EmptyQueueAndZeroBudgetRunNothing)
{
    auto runner = makeRunner(microseconds(0), microseconds(750));
    runner->executeJobs();
    int runs = 0;
    auto future = runner->enqueueUntimedJob(taking(microseconds(10), &runs), "job", 1);
    runner->executeJobs();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(runner->getQueueLength(), 1u);
}

TEST_F(GPUJobRunnerTest, CpuBudgetStopsTheCall)
{
    auto runner = makeRunner(microseconds(1000), microseconds(100000));
    int first = 0;
    int second = 0;
    int third = 0;
    auto a = runner->enqueueUntimedJob(taking(microseconds(600), &first), "a", 1);
    auto b = runner->enqueueUntimedJob(taking(microseconds(600), &second), "b", 1);
    auto c = runner->enqueueUntimedJob(taking(microseconds(600), &third), "c", 1);
    runner->executeJobs();
    EXPECT_EQ(first + second + third, 2) << "the job that crosses the budget is the last";
    EXPECT_EQ(a.get(), microseconds(600));
    EXPECT_EQ(b.get(), microseconds(600));
    runner->executeJobs();
    EXPECT_EQ(third, 1);
}

TEST_F(GPUJobRunnerTest, ExpectedGpuTimesBoundTheStartedJobs)
{
    auto runner = makeRunner(microseconds(100000), microseconds(750));
    int first = 0;
    int second = 0;
    runner->enqueueTimedJob(taking(microseconds(1), &first), "first", microseconds(600), 1);
    runner->enqueueTimedJob(taking(microseconds(1), &second), "second", microseconds(300), 1);
    runner->executeJobs();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "600 + 300 reaches the budget of 750";
    runner->executeJobs();
    EXPECT_EQ(second, 1);

    int large = 0;
    runner->enqueueTimedJob(taking(microseconds(1), &large), "large", microseconds(5000), 1);
    runner->executeJobs();
    EXPECT_EQ(large, 1) << "the first job of a call always runs";
}

TEST_F(GPUJobRunnerTest, TimedJobsReportTheirGpuTime)
{
    auto runner = makeRunner(microseconds(1000), microseconds(750));
    auto [cpu, gpu] = runner->enqueueTimedJob(taking(microseconds(5)), "timed", std::nullopt, 1);
    runner->executeJobs();
    EXPECT_EQ(cpu.get(), microseconds(5));
    ASSERT_EQ(executor.openZones.size(), 1u);
    EXPECT_FALSE(isReady(gpu));
    executor.openZones.begin()->second.set_value(microseconds(321));
    EXPECT_EQ(gpu.get(), microseconds(321));
}

TEST_F(GPUJobRunnerTest, RepeatingJobsRunOncePerFrameAndBlockTheQueue)
{
    auto runner = makeRunner(microseconds(100000), microseconds(100000));
    int repeating = 0;
    int behind = 0;
    auto cpu = runner->enqueueUntimedJob(taking(microseconds(100), &repeating, 2), "repeating", 1);
    runner->enqueueUntimedJob(taking(microseconds(1), &behind), "behind", 1);
    runner->executeJobs();
    runner->executeJobs();
    EXPECT_EQ(repeating, 2);
    EXPECT_EQ(behind, 0);
    EXPECT_FALSE(isReady(cpu));
    runner->executeJobs();
    EXPECT_EQ(repeating, 3);
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(cpu.get(), microseconds(300)) << "the CPU time of all runs";
}

TEST_F(GPUJobRunnerTest, StuckJobsAreRemovedAsAborted)
{
    auto runner = makeRunner(microseconds(100000), microseconds(100000));
    int runs = 0;
    auto cpu = runner->enqueueUntimedJob(taking(microseconds(10), &runs, 1000), "forever", 1);
    runner->executeJobs();
    now += std::chrono::seconds(30);
    runner->executeJobs();
    EXPECT_FALSE(isReady(cpu));
    now += milliseconds(2);
    LogCapture log;
    runner->executeJobs();
    ASSERT_TRUE(isReady(cpu));
    EXPECT_THROW(cpu.get(), IJobScheduler::JobAbortException) << "a dropped job is not reported as finished";
    EXPECT_TRUE(log.contains("Job 'forever' has been in the queue for 30002ms, has been repeated now 3 times and is "
                             "probably stuck, it is removed from the queue."));
    EXPECT_EQ(runner->getQueueLength(), 0u);
}

TEST_F(GPUJobRunnerTest, ThrowingJobsPassTheirExceptionOn)
{
    auto runner = makeRunner(microseconds(100000), microseconds(100000));
    auto [cpu, gpu] = runner->enqueueTimedJob([](RenderExecutor&) -> bool { throw std::logic_error("broken job"); },
                                              "thrower", std::nullopt, 1);
    int after = 0;
    runner->enqueueUntimedJob(taking(microseconds(1), &after), "after", 1);
    LogCapture log;
    runner->executeJobs();
    EXPECT_THROW(cpu.get(), std::logic_error);
    EXPECT_THROW(gpu.get(), std::logic_error);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.contains("Caught exception 'broken job' while executing job 'thrower'."));
    EXPECT_EQ(executor.endedZones.size(), 1u) << "the timer zone of the failed job was ended";
    // The timer's later result goes to a promise of its own, not into the job's failed one.
    ASSERT_EQ(executor.openZones.size(), 1u);
    EXPECT_NO_THROW(executor.openZones.begin()->second.set_value(microseconds(7)));
}

TEST_F(GPUJobRunnerTest, BlockingATagAbortsItsJobs)
{
    auto runner = makeRunner(microseconds(100000), microseconds(100000));
    std::vector<std::future<microseconds>> blocked;
    for (int i = 0; i < 3; ++i) {
        blocked.push_back(runner->enqueueUntimedJob(taking(microseconds(1)), "blocked", 5));
    }
    auto kept = runner->enqueueUntimedJob(taking(microseconds(1)), "kept", 6);
    runner->setJobsBlocked(5, true);
    EXPECT_EQ(runner->getQueueLength(), 1u);
    for (auto& future : blocked) {
        EXPECT_THROW(future.get(), IJobScheduler::JobAbortException);
    }
    auto refused = runner->enqueueUntimedJob(taking(microseconds(1)), "refused", 5);
    EXPECT_THROW(refused.get(), IJobScheduler::JobAbortException);
    runner->setJobsBlocked(5, false);
    auto accepted = runner->enqueueUntimedJob(taking(microseconds(1)), "accepted", 5);
    runner->executeJobs();
    EXPECT_NO_THROW(kept.get());
    EXPECT_NO_THROW(accepted.get());
}

TEST_F(GPUJobRunnerTest, BlockingWhileTheJobRunsLetsItFinish)
{
    auto runner = makeRunner(microseconds(100000), microseconds(100000));
    GPUJobRunner* raw = runner.get();
    int runs = 0;
    auto cpu = runner->enqueueUntimedJob(
        [raw, &runs](RenderExecutor&) {
            ++runs;
            raw->setJobsBlocked(9, true);
            return runs < 2;
        },
        "self-blocking", 9);
    runner->executeJobs();
    EXPECT_EQ(runs, 1);
    EXPECT_THROW(cpu.get(), IJobScheduler::JobAbortException) << "its repeat is refused, not run";
    EXPECT_EQ(runner->getQueueLength(), 0u);
}

TEST_F(GPUJobRunnerTest, TaggedSchedulerStampsItsOwnTag)
{
    auto runner = makeRunner(microseconds(100000), microseconds(100000));
    TaggedJobScheduler tagged(*runner, 9);
    auto future = tagged.enqueueUntimedJob(taking(microseconds(1)), "tagged", 3);
    runner->setJobsBlocked(3, true);
    EXPECT_EQ(runner->getQueueLength(), 1u);
    tagged.setJobsBlocked(9, true);
    EXPECT_EQ(runner->getQueueLength(), 0u);
    EXPECT_THROW(future.get(), IJobScheduler::JobAbortException);
    EXPECT_THROW(tagged.waitIdle(0), IJobScheduler::JobAbortException);
}

TEST_F(GPUJobRunnerTest, WaitIdleReturnsOnceEarlierJobsFinished)
{
    auto runner = makeRunner(microseconds(100000), microseconds(100000));
    std::atomic<int> finished{0};
    runner->enqueueUntimedJob(
        [&finished](RenderExecutor&) {
            ++finished;
            return false;
        },
        "earlier", 1);
    std::atomic<bool> waited{false};
    std::thread waiter([&] {
        runner->waitIdle(2);
        waited = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!waited && std::chrono::steady_clock::now() < deadline) {
        runner->executeJobs();
        std::this_thread::yield();
    }
    waiter.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(finished, 1);
}

TEST(SingleGPUTimingCollectorTest, RunningMeanOverTheWindow)
{
    SingleGPUTimingCollector<40> collector;
    for (int i = 0; i < 40; ++i) {
        std::promise<microseconds> promise;
        collector.addFuture(promise.get_future().share(), 1, std::nullopt);
        promise.set_value(microseconds(2000));
    }
    std::promise<microseconds> last;
    collector.addFuture(last.get_future().share(), 1, std::nullopt);
    last.set_value(microseconds(42000));
    collector.checkFuturesAndUpdateStatistics();
    EXPECT_FLOAT_EQ(collector.getMean(), 3.0f);
    EXPECT_EQ(collector.getSampleCount(), 41u);
}

TEST(SingleGPUTimingCollectorTest, UnfinishedJobsHoldBackLaterOnesAndFailedOnesLeaveNoSample)
{
    SingleGPUTimingCollector<10> collector;
    std::promise<microseconds> pending;
    std::promise<microseconds> finished;
    collector.addFuture(pending.get_future().share(), 2, std::nullopt);
    collector.addFuture(finished.get_future().share(), 4, microseconds(100));
    finished.set_value(microseconds(8000));
    collector.checkFuturesAndUpdateStatistics();
    EXPECT_EQ(collector.getSampleCount(), 0u);
    pending.set_exception(std::make_exception_ptr(IJobScheduler::JobAbortException()));
    collector.checkFuturesAndUpdateStatistics();
    EXPECT_EQ(collector.getSampleCount(), 1u);
    EXPECT_FLOAT_EQ(collector.getMean(), 2.0f);
    EXPECT_EQ(collector.getJobsInFlight(), 0u);
}

} // namespace rhi_test::jobs
