#pragma once

// Runs queued GPU jobs on the render thread, a few per frame: executeJobs keeps within a CPU
// time budget and stops starting jobs once their expected GPU times would reach the GPU
// budget (the first job of a call always runs). A job that asks to run again ends the call and
// runs again next frame; one still repeating 30.001 s after its first repeated run is removed
// as stuck, and its CPU future then holds JobAbortException.
//
// Thread-safety: enqueue and setJobsBlocked may come from any thread; one mutex guards the
// queue and the blocked tags. Jobs run with the mutex released; the job being run is taken out
// of the queue meanwhile, so blocking its tag cannot pull it from under the render thread.

#include "rhi/IJobScheduler.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vistrel::renderer::rhi {

class GPUJobRunner : public IJobScheduler {
public:
    // A monotonic clock; tests inject their own.
    using Clock = std::function<std::chrono::nanoseconds()>;

    static constexpr std::chrono::nanoseconds StuckJobTime{30'001'000'000};

    GPUJobRunner(Microseconds cpuBudget, Microseconds gpuBudget, RenderExecutor& executor, Clock clock = {});
    ~GPUJobRunner() override;

    std::future<Microseconds> enqueueUntimedJob(const Job& job, std::string_view name, unsigned long tag) override;
    std::pair<std::future<Microseconds>, std::shared_future<Microseconds>>
    enqueueTimedJob(const Job& job, std::string_view name, std::optional<Microseconds> expectedGpuTime,
                    unsigned long tag) override;
    // Blocking aborts every queued job of the tag; the tag stays blocked until unblocked.
    void setJobsBlocked(unsigned long tag, bool blocked) override;

    // Once per frame, on the render thread.
    void executeJobs();

    size_t getQueueLength() const;

private:
    struct JobQueueEntry {
        Job job;
        bool timed = false;
        unsigned long tag = 0;
        std::promise<Microseconds> cpuPromise;
        Microseconds cpuTime{0};
        std::promise<Microseconds> gpuPromise;
        std::shared_future<Microseconds> gpuFuture;
        std::optional<Microseconds> expectedGpuTime;
        // Owned, so that a name built at run time cannot dangle.
        std::string name;
        uint32_t runCount = 0;
        std::chrono::nanoseconds firstRepeatTime{0};
    };

    std::pair<std::future<Microseconds>, std::shared_future<Microseconds>>
    enqueue(const Job& job, bool timed, std::string_view name, std::optional<Microseconds> expectedGpuTime,
            unsigned long tag);
    void reportExceptionInPromises(JobQueueEntry* entry);
    bool isBlockedLocked(unsigned long tag) const;
    static void abortEntry(JobQueueEntry& entry);

    RenderExecutor& m_executor;
    Microseconds m_cpuBudget;
    Microseconds m_gpuBudget;
    Clock m_clock;
    mutable std::mutex m_queueMutex;
    std::vector<unsigned long> m_blockedTags;
    std::deque<JobQueueEntry> m_queue;
};

} // namespace vistrel::renderer::rhi
