#include "rl/transparency/AlphaPass.h"

#include "rl/caches/DepthNormalCache.h"
#include "rl/frame/RenderingMode.h"
#include "rl/gi/GIBase.h"
#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/settings/RenderSettings.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"
#include "rl/targets/GBuffer.h"
#include "rl/transparency/AlphaLayerTiling.h"
#include "rl/water/WaterRendererAlphaPass.h"

#include "cvars/CVarRegistry.h"
#include "foundation/math/SectionPlaneState.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"
#include "world/time/TimeOfDay.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vistrel::renderer::rl {
namespace {

constexpr rhi::MemoryPropertyFlags UniformMemory = rhi::MemoryPropertyFlags(
    int(rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED) | int(rhi::MemoryPropertyFlagBits::DYNAMIC));
constexpr rhi::BufferUsageFlags UniformUsage =
    rhi::BufferUsageFlags(int(rhi::BufferUsageFlagBits::TRANSFER_DST) | int(rhi::BufferUsageFlagBits::UNIFORM));

template <typename T>
void put(std::array<uint8_t, AlphaPass::CommonParametersSize>& block, size_t offset, const T& value)
{
    std::memcpy(block.data() + offset, &value, sizeof(T));
}

// View space to pixel coordinates of a target of `resolution`.
glm::mat4 pixelProjection(const world::Camera& camera)
{
    const glm::vec2 half = glm::vec2(camera.getResolution()) * 0.5f;
    return glm::translate(glm::mat4(1.0f), glm::vec3(half, 0.0f)) * glm::scale(glm::mat4(1.0f), glm::vec3(half, 1.0f))
           * camera.getProjectionMatrix();
}

glm::mat4 reprojection(const world::Camera& current, const world::Camera& last)
{
    const glm::dmat4 product = glm::dmat4(world::Camera::TO_UV) * glm::dmat4(last.getUnjitteredProjectionMat4())
                               * glm::dmat4(last.getViewMatrix()) * glm::dmat4(current.getInverseViewMatrix());
    return glm::mat4(product);
}

} // namespace

AlphaPassParameters::AlphaPassParameters(const CVarRegistry& registry,
                                         const world::CameraUbo::CameraBuffer* cameraBufferToUse,
                                         const SectionPlaneState* sectionPlane, CullingId id,
                                         CullingParameters::CullingResultType resultType,
                                         std::shared_ptr<rhi::Cubemap> skyCube, const glm::vec3& sun)
    : AlphaPassParameters(registry, cameraBufferToUse, sectionPlane, id, resultType, std::move(skyCube), sun, nullptr,
                          rhi::RenderTarget(), FogResult())
{
}

AlphaPassParameters::AlphaPassParameters(const CVarRegistry& registry,
                                         const world::CameraUbo::CameraBuffer* cameraBufferToUse,
                                         const SectionPlaneState* sectionPlane, CullingId id,
                                         CullingParameters::CullingResultType resultType,
                                         std::shared_ptr<rhi::Cubemap> skyCube, const glm::vec3& sun,
                                         const RenderingMode* renderingMode, rhi::RenderTarget lastScene, FogResult fog)
    : cullingId(id)
    , cullingResultType(resultType)
    , cameraBuffer(cameraBufferToUse)
    , sectionPlaneState(sectionPlane)
    , skyCubeMap(std::move(skyCube))
    , textureLodBias(registry.r_textureLodBias.value)
    , sunDirection(sun)
    , lastSceneTarget(std::move(lastScene))
    , fogResult(std::move(fog))
{
    const glm::vec4 intensity = world::TimeOfDay::GetSunIntensity(registry);
    sunIntensity = glm::vec3(intensity);
    if (renderingMode) {
        setCurrentRenderingMode(*renderingMode, registry);
    }
}

settings::RayTracingMode AlphaPassParameters::rayTracingMode() const noexcept
{
    return gi ? settings::RayTracingMode(gi->rayTracingMode()) : settings::RayTracingMode::NONE;
}

void AlphaPassParameters::setCurrentRenderingMode(const RenderingMode& mode, const CVarRegistry& registry)
{
    qualityState = mode.getQualityState();
    frameSampleIndex = mode.currentFrameSampleIndex();
    accumulating = mode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING;
    const float upsample = cameraBuffer && cameraBuffer->camera ? cameraBuffer->camera->getUpsampleFactor().x : 1.0f;
    textureLodBias = settings::getRequiredTextureLodBias(registry, accumulating, upsample);
}

AlphaPass::AlphaPass(rhi::RenderExecutor& executorToUse, SceneRenderingManager& sceneRenderingManager,
                     const rhi::GPUResourceAllocatorPtr& allocator,
                     const std::shared_ptr<rhi::RenderTargetManager>& manager, const CVarRegistry& registry,
                     const ShadowGeneratorDirectional* shadowGenerator, const DepthNormalCache& depthNormalCache,
                     unsigned maxLayers, WaterRendererBase::AnimationClock animationClock)
    : RendererSubclass(executorToUse, manager)
    , rhi::GPUResourceAllocatorUser("AlphaPass", allocator, 0)
    , m_shadowGenerator(shadowGenerator)
    , m_registry(registry)
    , m_layerCount(std::clamp(maxLayers, 1u, MaxLayers))
    , m_sceneRenderingManager(sceneRenderingManager)
    , m_depthNormalCache(depthNormalCache)
    , m_waterPass(std::make_unique<WaterRendererAlphaPass>(
          registry, executorToUse, sceneRenderingManager, manager,
          animationClock ? std::move(animationClock) : WaterRendererBase::AnimationClock([] { return 0.0; })))
{
}

AlphaPass::~AlphaPass()
{
    m_commonParametersBuffer.reset();
    m_waterPass.reset();
    m_layerTilesTexture.reset();
}

bool AlphaPass::hasTransparentCommands() const
{
    return m_sceneRenderingManager.getModelRenderManager().getNumCommands(rhi::DrawType::TRANSPARENT_DRAW, std::nullopt)
           > 0;
}

bool AlphaPass::drawsWater() const
{
    return m_registry.r_water.value
           && m_sceneRenderingManager.getModelRenderManager().getNumCommands(rhi::DrawType::WATER_DRAW, std::nullopt)
                  > 0;
}

rhi::RenderTarget AlphaPass::drawAlpha(GBuffer& gbuffer, const rhi::RenderTarget& scene, const world::Camera& camera,
                                       const AlphaPassParameters& parameters)
{
    const bool fog = parameters.fogResult.hasFog();
    const bool layers = hasTransparentCommands() || drawsWater();
    const bool coat = drawClearCoat();
    if (!coat) {
        m_lastClearCoatReflections = rhi::RenderTarget();
    }
    if ((!layers && !fog && !coat) || !parameters.cameraBuffer || !parameters.cameraBuffer->buffer) {
        return scene;
    }
    // The coats under the transparent layers and the fog.
    if (coat) {
        renderClearCoat(gbuffer, scene, parameters);
    }
    if (!layers && !fog) {
        return scene;
    }
    rhi::RenderTarget& depth = gbuffer[GBufferTarget::DEPTH];
    if (!layers) {
        // Nothing transparent to split the fog at: all of it over the scene in one pass, the
        // picture the layered path makes of a frame without layers.
        const auto background = std::dynamic_pointer_cast<rhi::Texture2D>(scene.getTexture());
        if (!background) {
            return scene;
        }
        rhi::RenderTarget overlay = fboManager->getTextureForRenderTarget(rhi::SameAs(scene, "FogOverlayTarget"));
        if (parameters.fogResult.drawOverScene) {
            // The fog's own full-resolution pass lays it over the scene: one full-screen pass.
            parameters.fogResult.drawOverScene(overlay, background);
        } else {
            overlayFog(overlay, parameters.fogResult, *parameters.cameraBuffer, FogOverlayType::WITHOUT_LAYERS,
                       parameters.frameSampleIndex, background, depth);
        }
        return overlay;
    }
    updateCommonAlphaPassParams(scene.getTargetTextureResolution(), parameters);
    alphaCullAndStencilPrepass(depth, parameters);
    const FogResult fogResult = fog ? parameters.fogResult.resolved() : FogResult();
    if (fog) {
        overlayFog(scene, fogResult, *parameters.cameraBuffer, FogOverlayType::BEHIND_FIRST_LAYER,
                   parameters.frameSampleIndex, nullptr, depth);
    }
    const rhi::RenderTarget result = runHighPerformancePass(parameters.qualityState)
                                         ? renderAlphaHighPerformancePass(camera, gbuffer, scene, parameters)
                                         : renderAlphaFragments(camera, gbuffer, scene, parameters);
    if (!fog || !result.isValid()) {
        return result;
    }
    rhi::RenderTarget overlay = fboManager->getTextureForRenderTarget(rhi::SameAs(result, "FogOverlayTarget"));
    overlayFog(overlay, fogResult, *parameters.cameraBuffer, FogOverlayType::ON_TOP_OF_ALL, parameters.frameSampleIndex,
               std::dynamic_pointer_cast<rhi::Texture2D>(result.getTexture()), depth);
    return overlay;
}

void AlphaPass::updateCommonAlphaPassParams(const glm::uvec2& resolution, const AlphaPassParameters& parameters)
{
    m_tileGrid = detail::getLayerTileGrid(m_layerCount);
    std::array<uint8_t, CommonParametersSize> block{};
    if (parameters.cameraBuffer && parameters.cameraBuffer->camera) {
        const world::Camera& camera = *parameters.cameraBuffer->camera;
        const world::Camera& last = m_depthNormalCache.getLastCamera();
        put(block, 0, pixelProjection(camera));
        put(block, 128, reprojection(camera, last));
        const glm::vec2 ratio = camera.getSubsampleRatio(0);
        const glm::vec2 tangents(std::tan(camera.getHorizontalFov() * 0.5f), std::tan(camera.getVerticalFov() * 0.5f));
        put(block, 240, ratio / tangents);
        put(block, 272, last.getDepthToPos());
        put(block, 296, camera.getSubsampleFactor());
    }
    if (m_shadowGenerator) {
        put(block, 64, m_shadowGenerator->getShadowMatrix());
    }
    if (parameters.sectionPlaneState) {
        put(block, 192, parameters.sectionPlaneState->getPlaneIfEnabled().value_or(glm::vec4(0.0f)));
    }
    const float sunLength = glm::length(parameters.sunDirection);
    put(block, 208, sunLength > 0.0f ? parameters.sunDirection / sunLength : glm::vec3(0.0f, 1.0f, 0.0f));
    put(block, 220, parameters.textureLodBias);
    put(block, 224, parameters.sunIntensity / std::numbers::pi_v<float> / 30.6f);
    put(block, 236, settings::getAlphaIblAmbientAmount(m_registry));
    put(block, 256, m_waterPass->getGlobalWindParamsAnimationTime(m_sceneRenderingManager.getWindVector()));
    put(block, 280, glm::vec2(1.0f) / glm::vec2(glm::max(resolution, glm::uvec2(1))));
    put(block, 288, m_tileGrid);
    m_commonBlock = block;
    if (!m_commonParametersBuffer) {
        m_commonParametersBuffer = allocateBufferPtr<rhi::UniformBuffer>(
            "AlphaPassCommonParameters", CommonParametersSize, block.data(), UniformUsage, UniformMemory);
        return;
    }
    executor.updateBufferData(*m_commonParametersBuffer, block.data(), CommonParametersSize, 0);
}

bool AlphaPass::runHighPerformancePass(settings::QualityState quality) const
{
    return (settings::getSysSpec(m_registry) == 0 && quality == settings::QualityState::DEFAULT)
           || m_registry.vr_hmd.value || m_registry.r_alphaForceHighPerformancePass.value;
}

settings::ReflectionMode AlphaPass::getAlphaReflectionMode(unsigned layer, const AlphaPassParameters& parameters) const
{
    if (!parameters.giAvailable) {
        return settings::ReflectionMode::LOW;
    }
    const settings::ReflectionMode mode = settings::getReflectionMode(m_registry);
    const uint8_t spec = settings::getSysSpec(m_registry);
    const unsigned firstReflective = (spec == 2 || spec == 3) ? 0u : 2u;
    if (layer >= firstReflective || parameters.qualityState != settings::QualityState::DEFAULT) {
        return mode;
    }
    return settings::ReflectionMode::LOW;
}

int AlphaPass::countReflectiveLayers(const AlphaPassParameters& parameters) const
{
    int count = 0;
    for (unsigned layer = 0; layer < m_layerCount; ++layer) {
        count += getAlphaReflectionMode(layer, parameters) != settings::ReflectionMode::LOW ? 1 : 0;
    }
    return count;
}

bool AlphaPass::drawClearCoat() const
{
    return m_registry.r_alphaClearCoat.value
           && m_sceneRenderingManager.getMaterialDataManager().getNumberOfMaterials(world::MaterialType::CLEARCOAT) > 0;
}

rhi::RenderTarget AlphaPass::requestTarget(const char* name, rhi::TextureFormat format, bool mutableFormat,
                                           glm::vec2 ratio) const
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = format;
    rhi::RenderTargetParameters request(name, texture, rhi::ResolutionType::RelativeToShading, ratio);
    request.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
    if (mutableFormat) {
        request.usage |= rhi::TextureUsageFlagBits::MUTABLE_FORMAT;
    }
    return fboManager->getTextureForRenderTarget(request);
}

} // namespace vistrel::renderer::rl
