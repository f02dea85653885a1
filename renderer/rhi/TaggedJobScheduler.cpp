/*
 * Forwards jobs to another scheduler under this object's own tag, returning the target's futures
 * unchanged. The tag argument of the three job methods is unnamed because it is ignored. The
 * target is held by reference, so it has to outlive this object.
 */
#include "rhi/TaggedJobScheduler.h"

namespace vistrel::renderer::rhi {

std::future<IJobScheduler::Microseconds> TaggedJobScheduler::enqueueUntimedJob(const Job& job, std::string_view name,
                                                                               unsigned long)
{
    return m_target.enqueueUntimedJob(job, name, m_tag);
}

std::pair<std::future<IJobScheduler::Microseconds>, std::shared_future<IJobScheduler::Microseconds>>
TaggedJobScheduler::enqueueTimedJob(const Job& job, std::string_view name, std::optional<Microseconds> expectedGpuTime,
                                    unsigned long)
{
    return m_target.enqueueTimedJob(job, name, expectedGpuTime, m_tag);
}

std::pair<IJobScheduler::Microseconds, std::shared_future<IJobScheduler::Microseconds>>
TaggedJobScheduler::executeTimedJob(const Job& job, std::string_view name, std::optional<Microseconds> expectedGpuTime,
                                    unsigned long)
{
    return m_target.executeTimedJob(job, name, expectedGpuTime, m_tag);
}

// Blocking this producer's own jobs needs the value of getTag(), since the tag passed here is not
// replaced.
void TaggedJobScheduler::setJobsBlocked(unsigned long tag, bool blocked)
{
    m_target.setJobsBlocked(tag, blocked);
}

} // namespace vistrel::renderer::rhi
