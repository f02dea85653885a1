#include "rl/bvh/AccelerationStructureMeshletProcessorBase.h"

#include "rhi/TaggedJobScheduler.h"

#include <stdexcept>

namespace vistrel::renderer {

bool AccelerationStructureMeshletProcessorBase::isProcessingNecessary(
    std::vector<world::ModificationInfo::ChangeInfo> const&) const
{
    return false;
}

void AccelerationStructureMeshletProcessorBase::updateDrawcallUberParams(rhi::shader::UberParams&) {}

void AccelerationStructureMeshletProcessorBase::updateDrawcallUniforms(rhi::DrawCall&) {}

rhi::IJobScheduler::Microseconds
AccelerationStructureMeshletProcessorBase::runOnGpuThread(std::function<bool(rhi::RenderExecutor&)> const& job,
                                                          std::string_view name)
{
    if (!m_gpuThreadScheduler) {
        throw std::logic_error("meshlet processor has no GPU scheduler");
    }
    return m_gpuThreadScheduler->executeUntimedJob(job, name, 0);
}

} // namespace vistrel::renderer
