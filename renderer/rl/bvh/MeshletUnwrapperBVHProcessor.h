#pragma once

// The first step of the GI hierarchy's processor chain: after each build it has the unwrapper
// finish the meshlets of the build's instances (high priority, waiting at most 120 s), then, with
// r_meshletUnwrapReordering, re-sorts the background queue around the camera. Always answers 1:
// the chain goes on and nothing is uploaded again for it.

#include "rl/bvh/AccelerationStructureMeshletProcessorBase.h"

namespace vistrel::renderer::rl::bvh {

class MeshletUnwrapper;

class MeshletUnwrapperBVHProcessor : public AccelerationStructureMeshletProcessorBase {
public:
    MeshletUnwrapperBVHProcessor(const CVarRegistry& registry, MeshletUnwrapper& unwrapper);

    char const* name() const override { return "MeshletUnwrapper"; }
    int process(world::Camera const& camera, std::vector<BvhMeshletInstance>& meshletInstances,
                std::vector<world::ModificationInfo::ChangeInfo> const& changes) override;

private:
    const CVarRegistry& m_registry;
    MeshletUnwrapper& m_unwrapper;
};

} // namespace vistrel::renderer::rl::bvh
