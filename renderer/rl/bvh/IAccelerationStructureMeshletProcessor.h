#pragma once

// A step that runs over the meshlet instances of every hierarchy build, in an updater's
// processor chain. `process` runs on the build thread and answers 0 to stop the chain, 1 when
// done, 2 when it changed per-face attributes that must be uploaded again; it polls its abort
// status and puts GPU work through the updater's tagged scheduler. `isProcessingNecessary`,
// `setAbortStatus` and the draw-call hooks are called on the render thread. Processors are held
// by std::shared_ptr made from the concrete type (the interface has no virtual destructor).

#include "world/entities/ModificationInfo.h"

#include <vector>

namespace vistrel::renderer::rhi {
class DrawCall;
class TaggedJobScheduler;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rhi::shader {
class UberParams;
}

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl::bvh {
class BvhMeshletInstance;
}

namespace vistrel::renderer {

class IAccelerationStructureMeshletProcessor {
public:
    virtual char const* name() const = 0;
    virtual void setGPUThreadScheduler(rhi::TaggedJobScheduler* scheduler) = 0;
    virtual bool isProcessingNecessary(std::vector<world::ModificationInfo::ChangeInfo> const& changes) const = 0;
    virtual int process(world::Camera const& camera, std::vector<rl::bvh::BvhMeshletInstance>& meshletInstances,
                        std::vector<world::ModificationInfo::ChangeInfo> const& changes) = 0;
    virtual void setAbortStatus(bool abort) = 0;
    virtual void updateDrawcallUberParams(rhi::shader::UberParams& params) = 0;
    virtual void updateDrawcallUniforms(rhi::DrawCall& drawCall) = 0;

protected:
    ~IAccelerationStructureMeshletProcessor() = default;
};

} // namespace vistrel::renderer
