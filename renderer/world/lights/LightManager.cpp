#include "world/lights/LightManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"
#include "rhi/Texture2DArray.h"
#include "world/ies/IESProfile.h"
#include "world/lights/HemisphericalLight.h"
#include "world/lights/LightCollisionTest.h"

#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>

namespace vistrel::renderer::world {

namespace {

constexpr LightType LIGHT_TYPES[] = {LightType::Point, LightType::Spot, LightType::Hemispherical};
// Profiles lighting nothing above this vertical angle light only the lower hemisphere.
constexpr float HEMISPHERE_LIMIT = 90.01f;

} // namespace

LightManager::LightManager(physics::IPhysics& physics, const CVarRegistry& cvars, FilesystemBase& filesystem)
    : rhi::GPUResourceAllocatorUser("LightManagerBase", std::nullopt)
    , ModificationInfo(ModificationInfo::Lights)
    , m_cvars(cvars)
    , m_filesystem(filesystem)
    , m_physics(physics)
{
}

LightManager::~LightManager()
{
    // A measurement still running on the physics worker refers to this manager's lists.
    m_physics.flushTasks();
}

void LightManager::initialize(rhi::RenderExecutor* executor, const rhi::GPUResourceAllocatorPtr& allocator)
{
    setGPUResourceAllocator(allocator);
    m_executor = executor;
    for (LightType type : LIGHT_TYPES) {
        m_dataManagers[type] = std::make_unique<LightDataManager>(allocator, m_cvars, *executor, type);
    }
    if (!m_iesTexture) {
        m_iesTexture = std::make_unique<rhi::ManagedTexture2DArray>(IES_LAYER_STEP, IES_RESOLUTION,
                                                                    rhi::TextureFormat::R_16F, "IESProfiles");
    }
}

void LightManager::uninitialize()
{
    m_iesTexture.reset();
    m_iesLookupTexture.reset();
    for (LightType type : LIGHT_TYPES) {
        m_dataManagers[type].reset();
    }
}

LightDataManager* LightManager::getLightDataManager(LightType type) const
{
    return static_cast<std::size_t>(type) < 3 ? m_dataManagers[type].get() : nullptr;
}

// ---- Membership ------------------------------------------------------------------------------------

void LightManager::addLight(const std::shared_ptr<Light>& light)
{
    const std::shared_ptr<Light> kept = initIesLight(light);
    if (LightDataManager* manager = getLightDataManager(kept->getLightType())) {
        manager->addLight(kept);
    }
    m_entities[light->getEntityId()] = kept;
    m_lightsChanged = true;
}

void LightManager::removeLight(const std::shared_ptr<Light>& light)
{
    if (LightDataManager* manager = getLightDataManager(light->getLightType())) {
        manager->removeLight(light);
    }
    m_entities.erase(light->getEntityId());
    m_lightsChanged = true;
}

void LightManager::onEntityAdded(EntityId id, const std::shared_ptr<Light>& light)
{
    if (!light || light->getRadius() < 0.01f) {
        return;
    }
    if (m_cvars.r_initialLightRadiusAdjustment.value) {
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

// ---- IES profiles ---------------------------------------------------------------------------------

std::optional<IesProfileData> LightManager::loadIesProfile(const std::filesystem::path& fullPath)
{
    IESProfile profile;
    try {
        profile.readFile(fullPath);
    } catch (const std::exception& error) {
        PLOG_ERROR << error.what();
        return std::nullopt;
    }
    if (profile.getIsFileEmpty()) {
        return std::nullopt;
    }
    const IESProfile::CandelaTextureData table = profile.getCandelaTextureData();
    std::vector<std::uint8_t> halves(table.values.size() * 2);
    for (std::size_t i = 0; i < table.values.size(); ++i) {
        const std::uint16_t half = glm::packHalf1x16(table.values[i]);
        std::memcpy(halves.data() + 2 * i, &half, 2);
    }
    const std::size_t layer = m_iesTexture->addLayer(halves, rhi::TextureFormat::R_16F);
    IesProfileData data;
    data.path = fullPath;
    data.layer = layer >= 255 ? IesProfileData::NO_LAYER : static_cast<std::uint8_t>(layer);
    data.scale = table.peakToMeanRatio;
    data.type = table.highestLitVerticalAngle < HEMISPHERE_LIMIT ? LightType::Hemispherical : LightType::Point;
    return data;
}

std::shared_ptr<Light> LightManager::initIesLight(const std::shared_ptr<Light>& light)
{
    if (!m_iesTexture) {
        m_iesTexture = std::make_unique<rhi::ManagedTexture2DArray>(IES_LAYER_STEP, IES_RESOLUTION,
                                                                    rhi::TextureFormat::R_16F, "IESProfiles");
    }
    if (light->getIesData().path.empty()) {
        return light;
    }
    const std::filesystem::path fullPath = m_filesystem.getFullPath(FileType::IesProfile, light->getIesData().path);
    const std::string key = util::convertToUtf8String(fullPath);
    auto cached = m_iesProfileCache.find(key);
    if (cached == m_iesProfileCache.end()) {
        const std::optional<IesProfileData> loaded = loadIesProfile(fullPath);
        if (!loaded) {
            return light;
        }
        cached = m_iesProfileCache.emplace(key, *loaded).first;
    }
    light->setIesData(cached->second);
    if (cached->second.type != LightType::Hemispherical) {
        return light;
    }
    std::shared_ptr<Light> hemispherical = HemisphericalLight::ConvertToHemilight(light);
    if (!hemispherical) {
        // A spot light cannot become hemispherical: it keeps its cone with the profile.
        PLOG_WARNING << "Light " << light->getEntityId().toString() << " keeps its spot cone with the downward profile "
                     << key;
        return light;
    }
    return hemispherical;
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
                m_dataManagers[type]->setAdjustedRadiusToInitial();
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
            (*lists)[type] = m_dataManagers[type]->collectRadiusAdjustements(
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
            m_dataManagers[type]->applyRadiusAdjustements((*lists)[type]);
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
            m_dataManagers[type]->applyRadiusAdjustements((*finished)[type]);
        }
    }
    m_measurementInFlight = false;
    m_lightsChanged = true;
}

void LightManager::allocateAndUploadGpuResources()
{
    allocateShadowMapLayers();
    for (LightType type : LIGHT_TYPES) {
        LightDataManager* manager = m_dataManagers[type].get();
        if (!manager) {
            continue;
        }
        manager->updateLightGpuData();
        PLOG_INFO << "LightDataManager " << toString(type) << " max index: " << manager->getLightCountToDraw()
                  << " shadowmapped lights: " << manager->getShadowMappedLightCount();
    }
    if (m_iesTexture && m_executor != nullptr) {
        if (m_iesTexture->needsNewTexture()) {
            const rhi::SamplerSpecification sampler(
                rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE);
            // Readable as a transfer source too, so the uploaded table can be read back.
            m_iesLookupTexture = allocate2DArray(
                "LightManager::IESLookupTexture", m_iesTexture->getFormat(), m_iesTexture->getResolution(),
                static_cast<unsigned>(std::max<std::size_t>(m_iesTexture->getLayerCount(), 1)), sampler,
                rhi::InitialClearState::NONE,
                rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED) | rhi::TextureUsageFlagBits::TRANSFER_DEST
                    | rhi::TextureUsageFlagBits::TRANSFER_SOURCE,
                static_cast<rhi::MipMapLevels>(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                rhi::Multisample::SAMPLES_1);
            m_iesTexture->setTexture(m_iesLookupTexture);
        }
        m_iesTexture->updateGpuTexture(*m_executor);
    }
    PLOG_INFO << "LightManagerBase::AllocateAndUploadGpuResources complete.";
}

void LightManager::updateCamera(const glm::vec3& cameraPosition)
{
    if (glm::distance(cameraPosition, m_lastSortPosition) < 0.5f) {
        return;
    }
    m_lastSortPosition = cameraPosition;
    for (LightType type : LIGHT_TYPES) {
        if (m_dataManagers[type]) {
            m_dataManagers[type]->updateSortedLights(cameraPosition);
        }
    }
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

void LightManager::invalidateShadowMaps()
{
    for (LightType type : LIGHT_TYPES) {
        if (m_dataManagers[type]) {
            m_dataManagers[type]->invalidateShadowMaps();
        }
    }
}

std::vector<std::shared_ptr<Light>> LightManager::getLightsToSave() const
{
    std::vector<std::shared_ptr<Light>> lights;
    for (LightType type : LIGHT_TYPES) {
        if (m_dataManagers[type]) {
            m_dataManagers[type]->gatherLights(lights);
        }
    }
    return lights;
}

std::shared_ptr<Light> LightManager::getLocalLightByIndex(std::size_t n) const
{
    std::shared_ptr<Light> nearest;
    float nearestDistance = 0.0f;
    for (LightType type : LIGHT_TYPES) {
        if (!m_dataManagers[type]) {
            continue;
        }
        std::shared_ptr<Light> light = m_dataManagers[type]->getLocalLightByIndex(n);
        if (!light) {
            continue;
        }
        const float distance = glm::distance(light->getPosition(), m_lastSortPosition);
        if (!nearest || distance < nearestDistance) {
            nearest = std::move(light);
            nearestDistance = distance;
        }
    }
    return nearest;
}

std::shared_ptr<rhi::TextureBase> LightManager::getShadowmapsTexture(LightType type) const
{
    return m_dataManagers[type] ? m_dataManagers[type]->getShadowmapTexture() : nullptr;
}

} // namespace vistrel::renderer::world
