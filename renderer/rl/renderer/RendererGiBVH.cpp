// Renderer: the acceleration-structure updater of global illumination, kept by the detail level's
// GI mode, and its frame step.

#include "rl/renderer/Renderer.h"

#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/settings/RenderSettings.h"

#include "cvars/CVarRegistry.h"

namespace vistrel::renderer::rl {

namespace {

constexpr unsigned long GiUpdaterJobTag = 0xA5A5A5A5;
// Normals and texture coordinates.
constexpr uint32_t GiUpdaterVertexAttributes = 7;

} // namespace

bool Renderer::isGlobalIlluminationWanted() const
{
    return m_globalIllumination && uint8_t(settings::getGiMode(m_registry)) >= 2;
}

void Renderer::stopGiBVHUpdater()
{
    if (!m_giBVHUpdater) {
        return;
    }
    m_giBVHUpdater->abortRunningConstruction(nullptr);
    m_giBVHUpdater->joinBuildThread();
    m_giBVHUpdater.reset();
}

void Renderer::setupGiBVHUpdater()
{
    // Only the hardware kind of updater exists: other devices trace no indirect light.
    if (!isGlobalIlluminationWanted() || !canBuildHardwareBVH()) {
        stopGiBVHUpdater();
    } else if (!m_giBVHUpdater) {
        m_giBVHUpdater = startHardwareBVHUpdater("GI BVH updater", GiUpdaterVertexAttributes, GiUpdaterJobTag);
        // The world it comes into reports no changes: it builds over the scene as it stands.
        m_giBVHUpdaterNeedsBuild = true;
    }
    for (const std::unique_ptr<RenderInstance>& instance : m_renderInstances) {
        if (instance) {
            instance->setGiBVHUpdater(m_giBVHUpdater);
        }
    }
}

void Renderer::setGlobalIllumination(bool allowed)
{
    if (allowed == m_globalIllumination) {
        return;
    }
    m_globalIllumination = allowed;
    setupGiBVHUpdater();
}

void Renderer::updateGiBVH()
{
    setupGiBVHUpdater();
    if (!m_giBVHUpdater || m_renderInstances.empty()) {
        return;
    }
    auto* scene = dynamic_cast<SceneRenderingManager*>(&m_sceneRenderingManager);
    const std::vector<world::ModificationInfo::ChangeInfo> changes =
        scene ? scene->getAllChangesInThisFrame() : std::vector<world::ModificationInfo::ChangeInfo>();
    if (m_giBVHUpdater->triggerUpdateIfRequired(getMainCamera(), m_renderingMode, changes, m_giBVHUpdaterNeedsBuild)) {
        m_giBVHUpdaterNeedsBuild = false;
    }
    if (m_giBVHUpdater->isLastBuildOutOfMemory()) {
        m_errorState.setLastError(rhi::RendererErrorState::ErrorStateType::ResourceAllocationError,
                                  "GI BVH build out of memory.");
    }
}

} // namespace vistrel::renderer::rl
