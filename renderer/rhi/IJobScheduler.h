#pragma once

// Queues GPU work that does not belong to one frame, cut into jobs. A job records work on the
// render executor and answers true to be called again in a later frame, false when done. Jobs
// are queued from any thread and run on the render thread; the futures carry their CPU time
// and, for timed jobs, their GPU time. Jobs carry a tag by which a producer blocks (and aborts)
// its queued jobs together.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace vistrel::renderer::rhi {

class RenderExecutor;

class IJobScheduler {
public:
    using Job = std::function<bool(RenderExecutor&)>;
    using Microseconds = std::chrono::microseconds;

    // Held by the futures of a refused or aborted job.
    class JobAbortException : public std::runtime_error {
    public:
        JobAbortException()
            : std::runtime_error("Aborted job execution")
        {
        }
    };

    virtual ~IJobScheduler() = default;

    // Returns the future of the job's total CPU time.
    virtual std::future<Microseconds> enqueueUntimedJob(const Job& job, std::string_view name, unsigned long tag) = 0;
    // Returns the CPU-time future and a shared future of the GPU time.
    virtual std::pair<std::future<Microseconds>, std::shared_future<Microseconds>>
    enqueueTimedJob(const Job& job, std::string_view name, std::optional<Microseconds> expectedGpuTime,
                    unsigned long tag) = 0;
    // Queues and waits for the CPU time; throws what the CPU future holds. Never call it on the
    // render thread.
    virtual std::pair<Microseconds, std::shared_future<Microseconds>>
    executeTimedJob(const Job& job, std::string_view name, std::optional<Microseconds> expectedGpuTime,
                    unsigned long tag);
    virtual void setJobsBlocked(unsigned long tag, bool blocked) = 0;

    // Queues and waits; throws what the future holds. Never call it on the render thread.
    Microseconds executeUntimedJob(const Job& job, std::string_view name, unsigned long tag);
    // Returns once every job queued before it has finished; throws JobAbortException when the
    // tag is blocked. Never call it on the render thread.
    void waitIdle(unsigned long tag);
};

} // namespace vistrel::renderer::rhi
