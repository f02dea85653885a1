#include "rl/sky/SkyScreenRenderer.h"

#include "rl/frame/RenderingMode.h"
#include "rl/sky/SkyBoxDrawer.h"
#include "rl/sky/SkyPassState.h"

#include "textures/cubemaps/CubemapManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "rhi/Cubemap.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "world/time/TimeOfDay.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vistrel::renderer::rl {
namespace {

rhi::RenderTargetParameters skyTarget(const char* name, float ratio, rhi::TextureFilter filter)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    texture.samplerSpec = sky::clampSampler(filter);
    return rhi::RenderTargetParameters(name, texture, rhi::ResolutionType::RelativeToShading, glm::vec2(ratio));
}

// Contrails drift with the hours of animation and of the day.
constexpr double ContrailSpeed = 900000.0 / 160000.0;

// The whole sky drawn only where the depth leaves the sky uncovered; the sky box stands in elsewhere.
void skipCoveredPixels(rhi::DrawCall& call, const std::shared_ptr<rhi::Texture2D>& screenDepth,
                       const std::shared_ptr<rhi::Cubemap>& skybox)
{
    call.uberParams.setEmptyMacro("SKIP_COVERED", true);
    call.uniformSampler("CoverDepth", std::static_pointer_cast<rhi::TextureBase>(screenDepth),
                        sky::clampSampler(rhi::TextureFilter::NEAREST));
    call.uniformSampler("CoverSkybox", std::static_pointer_cast<rhi::TextureBase>(skybox),
                        skybox->getSamplingParameters());
}

} // namespace

const std::array<glm::uvec2, 16> SkyScreenRenderer::UpdatePositions{
    glm::uvec2{0, 0}, {2, 2}, {0, 3}, {2, 0}, {0, 2}, {2, 3}, {1, 1}, {3, 1},
    {1, 3},           {0, 1}, {3, 2}, {1, 0}, {1, 2}, {3, 0}, {2, 1}, {3, 3}};

SkyScreenRenderer::SkyScreenRenderer(rhi::RenderExecutor& executorToUse,
                                     const std::shared_ptr<rhi::RenderTargetManager>& manager,
                                     const AtmosphereRenderer& atmosphere, CubemapManager& cubemaps,
                                     const CVarRegistry& registry, const RenderingMode& renderingMode,
                                     const world::TimeOfDay& timeOfDay)
    : RendererSubclass(executorToUse, manager)
    , m_renderingMode(renderingMode)
    , m_atmosphere(atmosphere)
    , m_cubemaps(cubemaps)
    , m_registry(registry)
    , m_timeOfDay(timeOfDay)
    , m_seenHour(timeOfDay.getHour())
    , m_seenSun(timeOfDay.getSunVec())
{
    m_renderingMode.registerFrameAccumulationDependency(this);
    m_screenSky = fboManager->getTextureForRenderTarget(
        skyTarget("AtmosphereRenderer::ScreenSkyTex", 0.25f, rhi::TextureFilter::LINEAR));
    m_skyCache =
        fboManager->getTextureForRenderTarget(skyTarget("InitialSkyScreenCache", 1.0f, rhi::TextureFilter::LINEAR));
    connectSkyboxRedraw(registry, *this, [this] { onFlushRequest(true); });
    fboManager->getSubsamplingFactorChangedSignal().create_connection(
        [this] {
            if (const auto sky = getScreenSky()) {
                executor.clearTextureGpuData(sky, glm::vec4(0.0f), 0);
            }
        },
        obtainSlot());
}

SkyScreenRenderer::~SkyScreenRenderer()
{
    m_renderingMode.unregisterFrameAccumulationDependency(this);
}

namespace {

// Whether the camera turned by more than a quarter of its field of view since `last`.
bool TurnedBeyondTheCache(const world::Camera& last, const world::Camera& camera)
{
    const glm::mat3 turn = glm::mat3(last.getViewMatrix()) * glm::transpose(glm::mat3(camera.getViewMatrix()));
    const float cosine = glm::clamp((turn[0][0] + turn[1][1] + turn[2][2] - 1.0f) * 0.5f, -1.0f, 1.0f);
    return std::acos(cosine) > 0.25f * std::min(camera.getHorizontalFov(), camera.getVerticalFov());
}

} // namespace

bool SkyScreenRenderer::useScreenSky() const
{
    return !m_cubemaps.isLoadedSkyboxUsed() && !m_registry.vr_hmd.value;
}

void SkyScreenRenderer::onFlushRequest(bool checkQuality)
{
    m_fullSky = FullSkyRecord();
    m_flush = true;
    m_localUpdateCount = 0;
    m_qualityCheckPending = m_qualityCheckPending || checkQuality;
}

void SkyScreenRenderer::checkTimeOfDay()
{
    // A new sun, or new land below the horizon (a scene with another ground).
    if (m_timeOfDay.getHour() != m_seenHour || m_timeOfDay.getSunVec() != m_seenSun
        || m_atmosphere.getLandAlbedo() != m_seenLand) {
        m_seenHour = m_timeOfDay.getHour();
        m_seenSun = m_timeOfDay.getSunVec();
        m_seenLand = m_atmosphere.getLandAlbedo();
        onFlushRequest(true);
    }
}

InterruptionRequest SkyScreenRenderer::processInterruptions(InterruptionRequest request)
{
    if (!useScreenSky()) {
        return InterruptionRequest::NONE;
    }
    checkTimeOfDay();
    if (request == InterruptionRequest::FLUSH_TEMPORAL_BUFFERS) {
        m_fullUpdateRequested = true;
    }
    return m_localUpdateCount < UpdatePositions.size() || m_fullUpdateRequested ? InterruptionRequest::MOVEMENT
                                                                                : InterruptionRequest::NONE;
}

std::shared_ptr<rhi::Texture2D> SkyScreenRenderer::getScreenSkyCache() const
{
    return std::dynamic_pointer_cast<rhi::Texture2D>(m_skyCache.getTexture());
}

std::shared_ptr<rhi::Texture2D> SkyScreenRenderer::getScreenSky() const
{
    return std::dynamic_pointer_cast<rhi::Texture2D>(m_screenSky.getTexture());
}

void SkyScreenRenderer::updateScreenSky(const world::CameraUbo::CameraBuffer& cameraBuffer,
                                        const world::Camera& lastCamera,
                                        const std::shared_ptr<rhi::Texture2D>& screenDepth, double animationTime,
                                        float hour, const std::shared_ptr<rhi::Cubemap>& skybox, bool dominant)
{
    if (!cameraBuffer.buffer || !cameraBuffer.camera) {
        return;
    }
    checkTimeOfDay();
    if (m_qualityCheckPending) {
        if (m_renderingMode.getQualityState() == settings::QualityState::HQ_CAPTURING) {
            m_fullUpdateRequested = true;
        }
        m_qualityCheckPending = false;
    }
    const RenderingMode::FrameAccumulationState state = m_renderingMode.getFrameAccumulationState();
    const world::Camera& camera = *cameraBuffer.camera;
    // Any interruption may have changed what covers the sky.
    if (m_fullSky.skippedCovered && m_renderingMode.getFrameInterruption() != InterruptionRequest::NONE) {
        m_fullSky = FullSkyRecord();
    }
    // The screen sky lies in the part of its target that the frame's subsample factor gives: when
    // the factor changes (slow frames while the camera moves), its old pixels lie elsewhere. It is
    // cleared and drawn whole, as after a cut: the view need not wait for a walk before it
    // converges (each small move of a subsampled view changes the factor twice). A new size or
    // field of view starts the walk again.
    const bool resized = lastCamera.getResolution() != camera.getResolution()
                         || lastCamera.getHorizontalFov() != camera.getHorizontalFov();
    const bool refactored = lastCamera.getSubsampleFactor() != camera.getSubsampleFactor();
    // A view back at its full resolution where the last frame saw it (a camera that has come to
    // rest): the quarter-resolution sky would widen its stars into blobs. The whole sky is drawn
    // at once, as the converging frames that follow would draw it.
    const bool cameToRest = refactored && !resized && camera.getSubsampleFactor() == 1.0f
                            && !camera.isUpsamplingActive() && camera.getViewMatrix() == lastCamera.getViewMatrix()
                            && camera.getUnjitteredProjectionMat4() == lastCamera.getUnjitteredProjectionMat4();
    if (resized || refactored) {
        if (const auto sky = getScreenSky()) {
            executor.clearTextureGpuData(sky, glm::vec4(0.0f), 0);
        }
        m_flush = true;
        if (resized) {
            m_localUpdateCount = 0;
        }
    } else if (TurnedBeyondTheCache(lastCamera, camera)) {
        // A cut or a fast turn: the previous cache saw little of this view, and the screen sky's
        // pixels not redrawn this frame still hold the old one; all of them are drawn now. That
        // draw leaves the screen sky whole, so the views may converge from the next frame on (a
        // panorama turns so between all its slices, each of which would otherwise wait 16 frames).
        m_flush = true;
    }
    if (m_fullUpdateRequested || state == RenderingMode::FrameAccumulationState::CONVERGING || cameToRest) {
        updateScreenSkyFullUpdate(cameraBuffer, animationTime, hour, screenDepth, skybox);
        return;
    }
    // While the cache holds the whole sky of this very view (a still view's frames after it
    // converged, an edit's; a capture's after the whole-sky draw of its start), a walk would only
    // rebuild it at the screen sky's quarter resolution, and the first converging frame would then
    // draw the whole sky again.
    if (cacheHoldsWholeSky(camera, animationTime, hour,
                           m_renderingMode.getQualityState() == settings::QualityState::HQ_CAPTURING)) {
        return;
    }
    if (m_flush || dominant) {
        updateScreenSkyLocal(cameraBuffer, screenDepth, animationTime, hour);
    }
    updateSkyCache(screenDepth, cameraBuffer, lastCamera, skybox, dominant, m_atmosphere.isHorizonPlateLoaded());
}

rhi::DrawCall SkyScreenRenderer::skyDrawCall(const world::CameraUbo::CameraBuffer& cameraBuffer,
                                             AtmosphereRenderer::SkyAtmosphereParams& parameters, bool fullUpdate) const
{
    const world::Camera& camera = *cameraBuffer.camera;
    parameters = skyParameters(camera, m_updateCoordinate);
    return m_atmosphere.drawAtmosphereDrawCall(parameters.inverseViewProjection, camera.getPosition(), parameters,
                                               AtmosphereRenderer::DrawType::Screen, fullUpdate);
}

AtmosphereRenderer::SkyAtmosphereParams SkyScreenRenderer::skyParameters(const world::Camera& camera,
                                                                         glm::uvec2 updateCoordinate) const
{
    AtmosphereRenderer::SkyAtmosphereParams parameters = AtmosphereRenderer::MakeParams(
        glm::inverse(camera.getUnjitteredViewProjectionMat4()), camera.getPosition(), m_atmosphere.getParameters());
    parameters.updateCoordinate = updateCoordinate;
    return parameters;
}

bool SkyScreenRenderer::cacheHoldsWholeSky(const world::Camera& camera, double animationTime, float hour,
                                           bool coveredMaySkip) const
{
    if (!m_skyCache.isTexture()) {
        return false;
    }
    AtmosphereRenderer::SkyAtmosphereParams parameters = skyParameters(camera, glm::uvec2(0));
    completeParameters(camera, animationTime, hour, parameters);
    if (!coveredMaySkip) {
        // The contrails drift with the animation's clock, which runs on while a still view is
        // interrupted: they stay where the whole sky drew them, as they do while the view converges.
        parameters.contrailTime = m_fullSky.parameters.contrailTime;
    }
    return m_fullSky.matches(
        {m_skyCache.getTexture().get(), m_skyCache.getTargetTextureResolution(), parameters, coveredMaySkip});
}

void SkyScreenRenderer::updateScreenSkyFullUpdate(const world::CameraUbo::CameraBuffer& cameraBuffer,
                                                  double animationTime, float hour,
                                                  const std::shared_ptr<rhi::Texture2D>& screenDepth,
                                                  const std::shared_ptr<rhi::Cubemap>& skybox)
{
    m_updateCoordinate = glm::uvec2(0);
    AtmosphereRenderer::SkyAtmosphereParams parameters;
    rhi::DrawCall call = skyDrawCall(cameraBuffer, parameters, true);
    if (!m_skyCache.isTexture()) {
        m_skyCache =
            fboManager->getTextureForRenderTarget(skyTarget("InitialSkyScreenCache", 1.0f, rhi::TextureFilter::LINEAR));
    }
    const world::Camera& camera = *cameraBuffer.camera;
    completeParameters(camera, animationTime, hour, parameters);
    // A capture's frames hold still but for their jitter: the pixels the geometry covers, with
    // their neighbours, never show the sky, and the sky box stands in for them. The depth must
    // lie pixel for pixel over the cache (a frame neither subsampled nor upsampled).
    const bool skipCovered =
        m_renderingMode.getQualityState() == settings::QualityState::HQ_CAPTURING && screenDepth && skybox
        && camera.getSubsampleFactor() == 1.0f && !camera.isUpsamplingActive()
        && glm::uvec2(screenDepth->getWidth(), screenDepth->getHeight()) == m_skyCache.getTargetTextureResolution();
    // The whole sky is a function of its parameters: a cache that holds the whole sky of the same
    // parameters at the same size already shows it (a still camera's converging frames).
    const FullSkyRecord drawn{m_skyCache.getTexture().get(), m_skyCache.getTargetTextureResolution(), parameters,
                              skipCovered};
    if (!m_fullSky.matches(drawn)) {
        if (skipCovered) {
            skipCoveredPixels(call, screenDepth, skybox);
        }
        call.setRenderTargets(rhi::RenderTargetWithFlags{m_skyCache, sky::discardPreviousContents()});
        executeSkyDraw(parameters, call);
        m_fullSky = drawn;
    }
    m_fullUpdateRequested = false;
    m_localUpdateCount = UpdatePositions.size();
    // The screen sky itself was not drawn: its next draw covers every pixel, so that the cache
    // can filter between its pixels from then on.
    m_flush = true;
}

void SkyScreenRenderer::prepareCapturePipelines(const world::CameraUbo::CameraBuffer& cameraBuffer,
                                                const std::shared_ptr<rhi::Texture2D>& screenDepth,
                                                const std::shared_ptr<rhi::Cubemap>& skybox)
{
    if (!cameraBuffer.buffer || !cameraBuffer.camera || !m_skyCache.isTexture() || !screenDepth || !skybox) {
        return;
    }
    rhi::RenderExecutor::PipelinePreparation preparing(executor);
    AtmosphereRenderer::SkyAtmosphereParams parameters;
    rhi::DrawCall call = skyDrawCall(cameraBuffer, parameters, true);
    skipCoveredPixels(call, screenDepth, skybox);
    call.setRenderTargets(rhi::RenderTargetWithFlags{m_skyCache, sky::discardPreviousContents()});
    AtmosphereRenderer::SetSkyPipelineState(call);
    executor.executeDrawCall(call);
}

void SkyScreenRenderer::updateScreenSkyLocal(const world::CameraUbo::CameraBuffer& cameraBuffer,
                                             const std::shared_ptr<rhi::Texture2D>&, double animationTime, float hour)
{
    m_updateCoordinate = m_flush ? glm::uvec2(AllPixels) : UpdatePositions[m_localUpdateCount % UpdatePositions.size()];
    AtmosphereRenderer::SkyAtmosphereParams parameters;
    rhi::DrawCall call = skyDrawCall(cameraBuffer, parameters, false);
    // Only the chosen pixels are written: the others keep what earlier frames drew.
    call.setRenderTargets(rhi::RenderTargetWithFlags{m_screenSky, rhi::AttachmentLoadStoreFlags{}});
    completeParameters(*cameraBuffer.camera, animationTime, hour, parameters);
    executeSkyDraw(parameters, call);
    ++m_localUpdateCount;
}

void SkyScreenRenderer::completeParameters(const world::Camera& camera, double animationTime, float hour,
                                           AtmosphereRenderer::SkyAtmosphereParams& parameters) const
{
    parameters.upsampleStep = camera.getUpsampleFactor() / glm::max(glm::vec2(camera.getResolution()), glm::vec2(1.0f));
    if (m_registry.r_cloudContrails.value != 0) {
        parameters.contrailTime = float((float(animationTime / 3600.0) + hour) * ContrailSpeed);
    }
}

void SkyScreenRenderer::executeSkyDraw(const AtmosphereRenderer::SkyAtmosphereParams& parameters,
                                       rhi::DrawCall& drawCall)
{
    AtmosphereRenderer::SetSkyPipelineState(drawCall);
    drawCall.attachResource("SkyAtmosphereParams", rhi::DataBlock<128>::fromValue(parameters));
    executor.executeDrawCall(drawCall);
    m_flush = false;
}

bool SkyScreenRenderer::FullSkyRecord::matches(const FullSkyRecord& other) const
{
    // A sky that left the covered pixels to the sky box serves only where that is allowed.
    return texture != nullptr && texture == other.texture && resolution == other.resolution
           && std::memcmp(&parameters, &other.parameters, sizeof(parameters)) == 0
           && (!skippedCovered || other.skippedCovered);
}

void SkyScreenRenderer::updateSkyCache(const std::shared_ptr<rhi::Texture2D>&,
                                       const world::CameraUbo::CameraBuffer& cameraBuffer,
                                       const world::Camera& lastCamera, const std::shared_ptr<rhi::Cubemap>& skybox,
                                       bool dominant, bool horizonPlateLoaded)
{
    rhi::RenderTarget next =
        fboManager->getTextureForRenderTarget(skyTarget("SkyScreenCache", 1.0f, rhi::TextureFilter::NEAREST));
    rhi::shader::UberParams macros;
    macros.setEmptyMacro("DOMINANT_FRAME", dominant);
    macros.setEmptyMacro("HORIZONPLATE", horizonPlateLoaded);
    macros.setEmptyMacro("NO_SKYBOX", skybox == nullptr);
    rhi::DrawCall call;
    call.setShader("Vistrel/Sky/SkyCache.glsl", macros);
    call.setRenderTargets(rhi::RenderTargetWithFlags{next, sky::discardPreviousContents()});
    AtmosphereRenderer::SetSkyPipelineState(call);
    call.uniformSampler("LastSkyCache", m_skyCache, sky::clampSampler(rhi::TextureFilter::LINEAR));
    call.uniformSampler("SkyScreenTex", m_screenSky, m_screenSky.getTextureSamplingParameters());
    if (skybox) {
        call.uniformSampler("Skybox", std::static_pointer_cast<rhi::TextureBase>(skybox),
                            skybox->getSamplingParameters());
    }
    call.uniformBuffer("CameraDataUbo", cameraBuffer.buffer);

    const world::Camera& camera = *cameraBuffer.camera;
    SkyCacheParams params;
    const glm::mat3 turn = glm::mat3(lastCamera.getViewMatrix()) * glm::inverse(glm::mat3(camera.getViewMatrix()));
    params.reprojection = lastCamera.getUnjitteredProjectionMat4() * glm::mat4(turn);
    params.shadingResolution = lastCamera.getShadingResolution(0);
    params.shadingRatio = lastCamera.getSubsampleRatio(0);
    params.updateCoordinate = m_updateCoordinate;
    params.subsampleFactor = lastCamera.getSubsampleFactor();
    call.attachResource("SkyCacheParams", rhi::DataBlock<128>::fromValue(params));
    // Inverted once here rather than for every pixel.
    call.attachResource("SkyCacheViewParameters",
                        rhi::DataBlock<64>::fromValue(glm::inverse(camera.getUnjitteredProjectionMat4())),
                        rhi::BindingFlagBits::OPTIONAL);
    executor.executeDrawCall(call);
    m_skyCache = next;
    m_fullSky = FullSkyRecord();
}

} // namespace vistrel::renderer::rl
