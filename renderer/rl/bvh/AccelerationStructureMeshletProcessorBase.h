#pragma once

// The common part of meshlet processors: the scheduler pointer, the abort flag (atomic, set on the
// render thread, polled by `process` on the build thread) and the enabling predicate the concrete
// processor installs. Concrete processors add `name` and `process` and protect their own state.

#include "rl/bvh/IAccelerationStructureMeshletProcessor.h"
#include "rhi/IJobScheduler.h"

#include <atomic>
#include <functional>
#include <string_view>

namespace vistrel::renderer {

class CVarRegistry;

class AccelerationStructureMeshletProcessorBase : public IAccelerationStructureMeshletProcessor {
public:
    virtual ~AccelerationStructureMeshletProcessorBase() = default;

    void setGPUThreadScheduler(rhi::TaggedJobScheduler* scheduler) override { m_gpuThreadScheduler = scheduler; }
    bool isProcessingNecessary(std::vector<world::ModificationInfo::ChangeInfo> const& changes) const override;
    void setAbortStatus(bool abort) override { m_abortStatus.exchange(abort); }
    void updateDrawcallUberParams(rhi::shader::UberParams& params) override;
    void updateDrawcallUniforms(rhi::DrawCall& drawCall) override;

    bool getAbortStatus() const noexcept { return m_abortStatus.load(); }

protected:
    // Runs the job on the render thread under the updater's tag and waits for it (build thread
    // only). Throws rhi::IJobScheduler::JobAbortException while the updater's jobs are blocked,
    // std::logic_error without a scheduler.
    rhi::IJobScheduler::Microseconds runOnGpuThread(std::function<bool(rhi::RenderExecutor&)> const& job,
                                                    std::string_view name);

    // The flag itself, for waits that watch it.
    const std::atomic<bool>& abortStatus() const noexcept { return m_abortStatus; }

    std::function<bool(CVarRegistry const&)> m_isEnabled;

private:
    rhi::TaggedJobScheduler* m_gpuThreadScheduler = nullptr;
    std::atomic<bool> m_abortStatus{false};
};

} // namespace vistrel::renderer
