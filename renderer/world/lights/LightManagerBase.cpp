#include "world/lights/LightManagerBase.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/math/MathUtils.h"
#include "foundation/text/StringUtils.h"
#include "rhi/Texture2DArray.h"
#include "world/ies/IESProfile.h"
#include "world/lights/HemisphericalLight.h"

#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>

namespace vistrel::renderer::world {

namespace {

// Profiles lighting nothing above this vertical angle light only the lower hemisphere.
constexpr float HEMISPHERE_LIMIT = 90.01f;

// The near-plane test's camera until the first real one arrives.
Frustum initialIntersectionCamera()
{
    const glm::vec2 clip(0.05f, 2000.0f);
    return Frustum(ProjectionType::Perspective, util::math::PerspectiveProjection(1.5707964f, 1.0f, 1.0f, clip), clip);
}

} // namespace

LightManagerBase::LightManagerBase(const CVarRegistry& cvars, FilesystemBase& filesystem)
    : rhi::GPUResourceAllocatorUser("LightManagerBase", std::nullopt)
    , m_cvars(cvars)
    , m_filesystem(filesystem)
    , m_intersectionCamera(initialIntersectionCamera())
{
}

LightManagerBase::~LightManagerBase() = default;

void LightManagerBase::uninitialize()
{
    m_iesTexture.reset();
    m_iesLookupTexture.reset();
    for (LightType type : LIGHT_TYPES) {
        m_dataManagers[type].reset();
    }
}

LightDataManagerBase* LightManagerBase::getLightDataManagerBase(LightType type) const
{
    return static_cast<std::size_t>(type) < 3 ? m_dataManagers[type].get() : nullptr;
}

// ---- Membership ------------------------------------------------------------------------------------

// A light whose id the manager already holds replaces the one held: left in its data manager,
// the earlier light would be drawn on in every later world.
void LightManagerBase::addLight(const std::shared_ptr<Light>& light)
{
    if (const auto held = m_entities.find(light->getEntityId()); held != m_entities.end() && held->second) {
        removeLight(held->second);
    }
    const std::shared_ptr<Light> kept = initIesLight(light);
    if (LightDataManagerBase* manager = getLightDataManagerBase(kept->getLightType())) {
        manager->addLight(kept);
    }
    m_entities[light->getEntityId()] = kept;
    m_lightsChanged = true;
}

void LightManagerBase::removeLight(const std::shared_ptr<Light>& light)
{
    if (LightDataManagerBase* manager = getLightDataManagerBase(light->getLightType())) {
        manager->removeLight(light);
    }
    m_entities.erase(light->getEntityId());
    m_lightsChanged = true;
}

// ---- IES profiles ---------------------------------------------------------------------------------

bool LightManagerBase::createIesTexture()
{
    if (!m_iesTexture) {
        m_iesTexture = std::make_unique<rhi::ManagedTexture2DArray>(IES_LAYER_STEP, IES_RESOLUTION,
                                                                    rhi::TextureFormat::R_16F, "IESProfiles");
    }
    return true;
}

std::optional<IesProfileData> LightManagerBase::loadIesProfile(const std::filesystem::path& fullPath)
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

std::shared_ptr<Light> LightManagerBase::initIesLight(const std::shared_ptr<Light>& light)
{
    createIesTexture();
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
    // The light keeps its profile's name as it was given (a world file saves that name).
    IesProfileData data = cached->second;
    data.path = light->getIesData().path;
    light->setIesData(data);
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

void LightManagerBase::allocateAndUploadGpuResources()
{
    allocateShadowMapLayers();
    for (LightType type : LIGHT_TYPES) {
        LightDataManagerBase* manager = m_dataManagers[type].get();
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

void LightManagerBase::updateCamera(const Frustum& camera)
{
    updateCamera(camera.getPosition());
}

void LightManagerBase::updateCamera(const glm::vec3& cameraPosition)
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

void LightManagerBase::invalidateShadowMaps()
{
    for (LightType type : LIGHT_TYPES) {
        if (m_dataManagers[type]) {
            m_dataManagers[type]->invalidateShadowMaps();
        }
    }
}

std::shared_ptr<Light> LightManagerBase::getLocalLightByIndex(std::size_t n) const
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

std::shared_ptr<rhi::TextureBase> LightManagerBase::getShadowmapsTexture(LightType type) const
{
    return m_dataManagers[type] ? m_dataManagers[type]->getShadowmapTexture() : nullptr;
}

} // namespace vistrel::renderer::world
