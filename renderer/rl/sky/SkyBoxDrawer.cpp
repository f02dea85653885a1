#include "rl/sky/SkyBoxDrawer.h"

#include "rl/frame/RenderingMode.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/sky/SkyPassState.h"

#include "textures/cubemaps/CubemapManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "cvars/CVarVoid.h"
#include "rhi/RenderExecutor.h"
#include "world/time/TimeOfDay.h"

#include "foundation/Log.h"

#include <glm/matrix.hpp>

#include <algorithm>

namespace vistrel::renderer::rl {

namespace {

// The procedural sky box's faces: cu_genRes pixels, at least as many as its levels need.
unsigned skyboxFaceResolution(const CVarRegistry& registry)
{
    return unsigned(std::max(registry.cu_genRes.value, int(CubemapGenerator::SmallestFaceResolution)));
}

} // namespace

void addSkyboxRedrawCVars(const CVarRegistry& registry, std::vector<const CVarBase*>& variables)
{
    variables.insert(variables.end(), {&registry.r_cloudVariety,
                                       &registry.r_cloudCirrusAmount,
                                       &registry.r_skyBoxFromFile,
                                       &registry.r_cloudDensity,
                                       &registry.r_horizonPlate,
                                       &registry.r_horizonPlateTexture,
                                       &registry.r_horizonPlateRotation,
                                       &registry.r_cloudHeight,
                                       &registry.r_cloudRange,
                                       &registry.r_cloudOffsetX,
                                       &registry.r_cloudOffsetZ,
                                       &registry.r_starBrightness,
                                       &registry.g_moonPower,
                                       &registry.r_moonSize,
                                       &registry.r_cloudContrails,
                                       &registry.g_sunPower,
                                       &registry.r_stereoMode,
                                       &registry.vr_hmd,
                                       &registry.r_upscaleFactorOverride,
                                       &registry.g_windStrength,
                                       &registry.g_windDirection,
                                       &registry.g_windReset,
                                       &registry.r_dlss,
                                       &registry.r_cloudShadowmap});
}

void connectSkyboxRedraw(const CVarRegistry& registry, SignalContainer& owner, const std::function<void()>& redraw)
{
    std::vector<const CVarBase*> variables;
    addSkyboxRedrawCVars(registry, variables);
    for (const CVarBase* variable : variables) {
        // A valued variable fires its triggered signal on every set, also one to its own value:
        // only a command, which has no value, counts each run as the change.
        if (dynamic_cast<const CVarVoid*>(variable) != nullptr) {
            variable->getTriggeredSignal().create_connection([redraw](const CVarBase&) { redraw(); },
                                                             owner.obtainSlot());
        } else {
            variable->getChangedSignal().create_connection(redraw, owner.obtainSlot());
        }
    }
}

SkyBoxDrawer::SkyBoxDrawer(rhi::RenderExecutor& executor, const world::TimeOfDay& timeOfDay,
                           const CVarRegistry& registry, const RenderingMode& renderingMode, Clock clock,
                           CubemapManager& cubemaps, AtmosphereRenderer& atmosphere)
    : m_renderingMode(renderingMode)
    , m_executor(executor)
    , m_timeOfDay(timeOfDay)
    , m_registry(registry)
    , m_clock(std::move(clock))
    , m_cubemaps(cubemaps)
    , m_atmosphere(atmosphere)
    , m_skyboxGenerator(executor, cubemaps.getGPUResourceAllocator(), skyboxFaceResolution(registry))
    , m_thumbnailGenerator(executor, cubemaps.getGPUResourceAllocator())
    , m_seenHour(timeOfDay.getHour())
    , m_seenSun(timeOfDay.getSunVec())
{
    m_renderingMode.registerFrameAccumulationDependency(this);
    initialize();
}

SkyBoxDrawer::~SkyBoxDrawer()
{
    m_renderingMode.unregisterFrameAccumulationDependency(this);
    clearSlots();
}

void SkyBoxDrawer::initialize()
{
    connectSkyboxRedraw(m_registry, *this, [this] { m_skyDirty = true; });
    // Another face size takes effect with the next redraw.
    m_registry.cu_genRes.getChangedSignal().create_connection([this] { m_skyDirty = true; }, obtainSlot());
}

void SkyBoxDrawer::checkTimeOfDay()
{
    // A new sun, or new land below the horizon (a scene with another ground).
    if (m_timeOfDay.getHour() != m_seenHour || m_timeOfDay.getSunVec() != m_seenSun
        || m_atmosphere.getLandAlbedo() != m_seenLand) {
        m_seenHour = m_timeOfDay.getHour();
        m_seenSun = m_timeOfDay.getSunVec();
        m_seenLand = m_atmosphere.getLandAlbedo();
        m_skyDirty = true;
    }
}

InterruptionRequest SkyBoxDrawer::processInterruptions(InterruptionRequest)
{
    checkTimeOfDay();
    return m_skyDirty ? InterruptionRequest::MOVEMENT : InterruptionRequest::NONE;
}

void SkyBoxDrawer::updateSky(bool loadedSkyboxUsed, bool force)
{
    checkTimeOfDay();
    m_atmosphere.setHourSunDirection(m_timeOfDay.getHour(), m_timeOfDay.getSunVec());
    updateSkybox(loadedSkyboxUsed, force);
    if (m_restorePending) {
        m_atmosphere.drawSunOcclusion(loadedSkyboxUsed);
        m_atmosphere.updateShadowMap(m_timeOfDay.getSunVec());
        m_restorePending = false;
    }
}

void SkyBoxDrawer::updateSkybox(bool loadedSkyboxUsed, bool force)
{
    const double now = m_clock ? m_clock() : 0.0;
    if (!m_skyDirty || !(force || now - m_lastUpdate > double(m_registry.r_skyboxUpdateInterval.value))) {
        return;
    }
    m_skyboxGenerator.setFaceResolution(skyboxFaceResolution(m_registry));
    if (drawSkyAndClouds(m_skyboxGenerator, loadedSkyboxUsed)) {
        m_cubemaps.setProceduralSkybox(m_skyboxGenerator.getTargetCubemap());
        m_lastUpdate = now;
        // For the start's timeline: each draw costs a good part of a frame on a software device.
        PLOG_DEBUG << "Sky box drawn for hour " << m_timeOfDay.getHour();
    }
    m_skyDirty = false;
    m_restorePending = false;
}

void SkyBoxDrawer::updateThumbnailSkybox(float hour, const glm::vec3& sunDirection, bool loadedSkyboxUsed)
{
    m_atmosphere.setHourSunDirection(hour, sunDirection);
    m_thumbnailGenerator.setFaceResolution(
        unsigned(std::max(m_registry.cu_thumbnailRes.value, int(CubemapGenerator::SmallestFaceResolution))));
    if (drawSkyAndClouds(m_thumbnailGenerator, loadedSkyboxUsed)) {
        m_cubemaps.setProceduralSkyboxThumbnail(m_thumbnailGenerator.getTargetCubemap());
    }
    m_restorePending = true;
}

bool SkyBoxDrawer::drawSkyAndClouds(CubemapGenerator& generator, bool loadedSkyboxUsed)
{
    // A loaded sky box has no clouds for the sun to pass.
    m_atmosphere.drawSunOcclusion(loadedSkyboxUsed);
    if (loadedSkyboxUsed) {
        return false;
    }
    m_atmosphere.updateShadowMap(m_timeOfDay.getSunVec());
    generator.drawAndFilterCubemap(
        [this](const CubemapFaceView& view, const rhi::RenderTarget& target) { drawFace(view, target); },
        m_timeOfDay.getSunVec().y);
    return true;
}

void SkyBoxDrawer::drawFace(const CubemapFaceView& view, const rhi::RenderTarget& target)
{
    const glm::uvec2 size = target.isTexture() ? glm::uvec2(target.getTargetTextureResolution())
                                               : glm::uvec2(CubemapGenerator::FaceResolution);
    world::Camera camera(view.fieldOfView, CameraParams::HORIZONTAL, size, {view.nearPlane, view.farPlane});
    camera.setupViewMatrix(glm::vec3(0.0f), view.look, view.up);
    const glm::mat4 inverse = glm::inverse(camera.getUnjitteredViewProjectionMat4());
    AtmosphereRenderer::SkyAtmosphereParams parameters =
        AtmosphereRenderer::MakeParams(inverse, glm::vec3(0.0f), m_atmosphere.getParameters());
    rhi::DrawCall call = m_atmosphere.drawAtmosphereDrawCall(inverse, glm::vec3(0.0f), parameters,
                                                             AtmosphereRenderer::DrawType::Cubemap, true);
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, sky::discardPreviousContents()});
    m_executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl
