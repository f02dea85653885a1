// A job scheduler that runs nothing, for updaters whose builds in a test have no GPU work: every
// job is refused as aborted. It remembers whether jobs were last blocked.
#pragma once

#include "rhi/IJobScheduler.h"

namespace vistrel::renderer::rl::testing {

class NoJobs : public rhi::IJobScheduler {
public:
    std::future<Microseconds> enqueueUntimedJob(const Job&, std::string_view, unsigned long) override
    {
        throw JobAbortException();
    }
    std::pair<std::future<Microseconds>, std::shared_future<Microseconds>>
    enqueueTimedJob(const Job&, std::string_view, std::optional<Microseconds>, unsigned long) override
    {
        throw JobAbortException();
    }
    void setJobsBlocked(unsigned long, bool blocked) override { lastBlocked = blocked; }
    bool lastBlocked = false;
};

} // namespace vistrel::renderer::rl::testing
