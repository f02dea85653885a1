#include "rl/bvh/MeshletUnwrapperBVHProcessor.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rl/bvh/MeshletUnwrapper.h"

#include <chrono>

namespace vistrel::renderer::rl::bvh {

MeshletUnwrapperBVHProcessor::MeshletUnwrapperBVHProcessor(const CVarRegistry& registry, MeshletUnwrapper& unwrapper)
    : m_registry(registry)
    , m_unwrapper(unwrapper)
{
    m_isEnabled = [](const CVarRegistry&) { return true; };
}

int MeshletUnwrapperBVHProcessor::process(world::Camera const& camera,
                                          std::vector<BvhMeshletInstance>& meshletInstances,
                                          std::vector<world::ModificationInfo::ChangeInfo> const&)
{
    if (m_isEnabled && !m_isEnabled(m_registry)) {
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    m_unwrapper.addMeshletInstancesHighPriorityAndWaitWithTimeout(meshletInstances, abortStatus());
    if (getAbortStatus()) {
        return 1;
    }
    PLOG_DEBUG
        << "PERFORMANCE: "
        << "AS Timings (cpu): Unwrap: "
        << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()
        << "ms";
    if (m_registry.r_meshletUnwrapReordering.value && !getAbortStatus()) {
        m_unwrapper.reorderMeshletsBasedOnPosition(camera.getPosition());
    }
    return 1;
}

} // namespace vistrel::renderer::rl::bvh
