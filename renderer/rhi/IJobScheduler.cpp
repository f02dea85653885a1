#include "rhi/IJobScheduler.h"

namespace vistrel::renderer::rhi {

std::pair<IJobScheduler::Microseconds, std::shared_future<IJobScheduler::Microseconds>>
IJobScheduler::executeTimedJob(const Job& job, std::string_view name, std::optional<Microseconds> expectedGpuTime,
                               unsigned long tag)
{
    auto [cpu, gpu] = enqueueTimedJob(job, name, expectedGpuTime, tag);
    return {cpu.get(), gpu};
}

IJobScheduler::Microseconds IJobScheduler::executeUntimedJob(const Job& job, std::string_view name, unsigned long tag)
{
    return enqueueUntimedJob(job, name, tag).get();
}

void IJobScheduler::waitIdle(unsigned long tag)
{
    executeUntimedJob([](RenderExecutor&) { return false; }, "waitIdle", tag);
}

} // namespace vistrel::renderer::rhi
