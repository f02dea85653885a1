#pragma once

// Stamps every job of one producer with the producer's own tag, so that its jobs can be
// blocked together.

#include "rhi/IJobScheduler.h"

namespace vistrel::renderer::rhi {

class TaggedJobScheduler : public IJobScheduler {
public:
    TaggedJobScheduler(IJobScheduler& target, unsigned long tag) noexcept
        : m_target(target)
        , m_tag(tag)
    {
    }

    // The caller's tag is replaced by this scheduler's own.
    std::future<Microseconds> enqueueUntimedJob(const Job& job, std::string_view name, unsigned long tag) override;
    std::pair<std::future<Microseconds>, std::shared_future<Microseconds>>
    enqueueTimedJob(const Job& job, std::string_view name, std::optional<Microseconds> expectedGpuTime,
                    unsigned long tag) override;
    std::pair<Microseconds, std::shared_future<Microseconds>>
    executeTimedJob(const Job& job, std::string_view name, std::optional<Microseconds> expectedGpuTime,
                    unsigned long tag) override;
    // Forwards the caller's tag unchanged.
    void setJobsBlocked(unsigned long tag, bool blocked) override;

    unsigned long getTag() const noexcept { return m_tag; }

private:
    IJobScheduler& m_target;
    unsigned long m_tag;
};

} // namespace vistrel::renderer::rhi
