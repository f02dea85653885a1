#include "world/lights/LightManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "world/lights/LightCollisionTest.h"
#include "world/lights/LightExport.h"

namespace vistrel::renderer::world {

LightManager::LightManager(physics::IPhysics& physics, const CVarRegistry& cvars, FilesystemBase& filesystem)
    : LightManagerBase(cvars, filesystem)
    , ModificationInfo(ModificationInfo::Lights)
    , m_physics(physics)
{
}

LightManager::~LightManager()
{
    // A measurement still running on the physics worker refers to this manager's lists.
    m_physics.flushTasks();
}

bool LightManager::initialize(rhi::RenderExecutor* executor, const rhi::GPUResourceAllocatorPtr& allocator)
{
    setGPUResourceAllocator(allocator);
    return initializeIntern<LightDataManager>(executor);
}

LightDataManager* LightManager::getLightDataManager(LightType type) const
{
    return static_cast<LightDataManager*>(getLightDataManagerBase(type));
}

// ---- Collection callbacks ---------------------------------------------------------------------------

// A light under 0.01 in radius lights nothing and is ignored, from a world file too. A light that
// keeps its given radius (a world file's) is not sized again from its intensity.
void LightManager::onEntityAdded(EntityId id, const std::shared_ptr<Light>& light)
{
    if (!light || light->getRadius() < MIN_LIGHT_RADIUS) {
        return;
    }
    if (m_cvars.r_initialLightRadiusAdjustment.value && !light->keepsGivenRadius()) {
        light->setRadiusFromIntensity();
    }
    light->setId(id);
    addLight(light);
    registerChange(Operation::Added, id);
}

void LightManager::onEntityModified(EntityId id, const std::shared_ptr<Light>& light)
{
    const auto it = m_entities.find(id);
    const std::shared_ptr<Light> old = it != m_entities.end() ? it->second : nullptr;
    if (!old) {
        if (light) {
            onEntityAdded(id, light);
        }
        return;
    }
    if (!light) {
        onEntityRemoved(id);
        return;
    }
    light->setId(id);
    // A light of another type moves to that type's manager: left in the old one it would keep
    // rendering as it was, and the new one would never render.
    removeLight(old);
    addLight(light);
    registerChange(Operation::Modified, id);
}

void LightManager::onEntityRemoved(EntityId id)
{
    const auto it = m_entities.find(id);
    if (it != m_entities.end() && it->second) {
        removeLight(it->second);
        registerChange(Operation::Removed, id);
    }
}

void LightManager::onClearAll()
{
    while (!m_entities.empty()) {
        const EntityId id = m_entities.begin()->first;
        if (m_entities.begin()->second) {
            onEntityRemoved(id);
        } else {
            m_entities.erase(m_entities.begin());
        }
    }
    registerChange(Operation::ClearedAll);
}

// ---- Per frame ------------------------------------------------------------------------------------

void LightManager::updateData(bool force, bool adjustRadii)
{
    applyPendingMeasurements();
    if (!m_lightsChanged && !force && !m_cvars.r_lightRaycastForceRecalculation.value) {
        return;
    }
    if (adjustRadii) {
        this->adjustRadii(force);
        // Lights that came with their radii were spared this update's measurement only: from now
        // on a change of the scene measures them like every other light.
        for (const auto& [id, light] : m_entities) {
            if (light) {
                light->setKeepsGivenRadius(false);
            }
        }
    }
    allocateAndUploadGpuResources();
    updateBoundingBox();
    for (LightType type : LIGHT_TYPES) {
        if (m_dataManagers[type]) {
            m_dataManagers[type]->updateSortedLights(m_lastSortPosition);
        }
    }
    m_lightsChanged = false;
}

void LightManager::adjustRadii(bool force)
{
    if (!m_cvars.r_lightRadiusAdjustment.value) {
        for (LightType type : LIGHT_TYPES) {
            if (m_dataManagers[type]) {
                getLightDataManager(type)->setAdjustedRadiusToInitial();
            }
        }
        return;
    }
    if (m_measurementInFlight.load()) {
        return;
    }
    auto lists = std::make_shared<LightTypeArray<std::vector<AdjustLightData>>>();
    std::size_t total = 0;
    for (LightType type : LIGHT_TYPES) {
        if (m_dataManagers[type]) {
            (*lists)[type] = getLightDataManager(type)->collectRadiusAdjustements(
                force || m_cvars.r_lightRaycastForceRecalculation.value);
            total += (*lists)[type].size();
        }
    }
    if (total == 0) {
        return;
    }
    const CVarRegistry& cvars = m_cvars;
    physics::IPhysics& physics = m_physics;
    auto task = [lists, &cvars, &physics] {
        for (LightType type : LIGHT_TYPES) {
            for (AdjustLightData& entry : (*lists)[type]) {
                LightCollisionTest::adjustLightRadius(
                    physics, entry, cvars.r_lightRaycastPercentile.value, cvars.r_lightRaycastAttenuationFactor.value,
                    cvars.r_lightRaycastStartOffset.value, cvars.r_lightRaycastMin.value,
                    cvars.r_lightRaycastSecondary.value);
                LightCollisionTest::determineLightDynamic(physics, entry);
            }
        }
    };
    if (!m_physics.isUpdating() && total <= SYNCHRONOUS_MEASUREMENTS) {
        m_physics.execute(task);
        m_physics.flushTasks();
        for (LightType type : LIGHT_TYPES) {
            getLightDataManager(type)->applyRadiusAdjustements((*lists)[type]);
        }
        return;
    }
    m_measurementInFlight = true;
    m_physics.execute(task, [this, lists] {
        std::lock_guard lock(m_measurementsMutex);
        m_finishedMeasurements = lists;
    });
}

void LightManager::applyPendingMeasurements()
{
    std::shared_ptr<LightTypeArray<std::vector<AdjustLightData>>> finished;
    {
        std::lock_guard lock(m_measurementsMutex);
        finished.swap(m_finishedMeasurements);
    }
    if (!finished) {
        return;
    }
    for (LightType type : LIGHT_TYPES) {
        if (m_dataManagers[type]) {
            getLightDataManager(type)->applyRadiusAdjustements((*finished)[type]);
        }
    }
    m_measurementInFlight = false;
    m_lightsChanged = true;
}

void LightManager::updateBoundingBox()
{
    const float scale = m_cvars.r_tiledLightShading.value ? m_cvars.r_tiledLightCullingMaxScale.value : 1.0f;
    m_globalLightBoundingBox = Aabb();
    for (const auto& [id, light] : m_entities) {
        if (light) {
            m_globalLightBoundingBox.addBox(light->getBoundingBox(scale));
        }
    }
}

std::vector<std::shared_ptr<Light>> LightManager::getLightsToSave(const FilesystemBase& target, bool copy) const
{
    std::vector<std::shared_ptr<Light>> lights;
    for (LightType type : LIGHT_TYPES) {
        if (m_dataManagers[type]) {
            m_dataManagers[type]->gatherLights(lights);
        }
    }
    if (!copy) {
        return lights;
    }
    std::vector<std::shared_ptr<Light>> copies;
    const LightExportNames names{m_cvars.m_generateUniqueFileNames.value, m_cvars.m_removeIesHashFromFileNames.value};
    const std::string error = copyLightsForExport(lights, copies, m_filesystem, target, names);
    if (!error.empty()) {
        PLOG_ERROR << "Copying Lightprofiles failed: " << error;
    }
    return copies;
}

} // namespace vistrel::renderer::world
