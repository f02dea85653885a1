#include "rl/shadows/VulkanRaytracingSunlight.h"

#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/frame/RenderingMode.h"
#include "rl/lighting/LightBufferChain.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/sampling/BlueNoiseSampler.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/settings/RenderSettings.h"
#include "rl/shadows/SunShadowsBase.h"
#include "rl/targets/GBuffer.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/Cubemap.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "rhi/shader/UberParams.h"
#include "world/time/TimeOfDay.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel::renderer::vulkan {
namespace {

using BvhInstance = rl::bvh::AccelerationStructureUpdaterBase::BvhInstance;
using FrameAccumulationState = rl::RenderingMode::FrameAccumulationState;

constexpr const char* TraceShader = "Vistrel/Lighting/RTXSunLight.rgen";
constexpr const char* TotalVarianceShader = "Vistrel/Post/SunShadowTotalVariance.glsl";
constexpr const char* BoxFilterShader = "Vistrel/Post/BoxFilter.glsl";
constexpr const char* FilterShader = "Vistrel/Post/SunShadowFilter.glsl";
constexpr const char* MultiplyShader = "Vistrel/Post/SunShadowMultiply.glsl";

// Capture processes that take the still-image denoiser, and the video capture.
constexpr int ScreenshotCapture = 2;
constexpr int PanoramaCapture = 4;
constexpr int VideoCapture = 5;
// Degrees to radians, as the cone's largest angle is converted.
constexpr double DegreesToRadians = 0.017453292;
// The cone never opens wider than this many scene units across the scene's depth along the sun.
constexpr double ConeWidthAcrossTheScene = 12.0;
// Below this angle (0.05 degrees) one direction stands for the cone.
constexpr float SmallestConeAngle = 0.0008726646f;
// From radius 4 on the noise estimate's box filter runs as two one-dimensional passes.
constexpr int SeparatedBoxFilterRadius = 4;
// The directions of the noise estimate's line integrals.
constexpr int32_t NoiseDirections = 4;

static_assert(sizeof(VulkanRaytracingSunlight::CameraData) == 852);
static_assert(offsetof(VulkanRaytracingSunlight::CameraData, sunDirection) == 576);
static_assert(offsetof(VulkanRaytracingSunlight::CameraData, upsampleFactor) == 656);
static_assert(offsetof(VulkanRaytracingSunlight::CameraData, cascadeDiameters) == 672);
static_assert(offsetof(VulkanRaytracingSunlight::CameraData, depthToPos) == 736);
static_assert(offsetof(VulkanRaytracingSunlight::CameraData, randomSeed) == 752);
static_assert(offsetof(VulkanRaytracingSunlight::CameraData, rayCount) == 768);
static_assert(offsetof(VulkanRaytracingSunlight::CameraData, cascadeUtilisation) == 788);

struct TotalVarianceParams {
    glm::ivec2 resolution{1, 1};
    int32_t directions = NoiseDirections;
    int32_t lineLength = 10;
};
static_assert(sizeof(TotalVarianceParams) == 16);

struct BoxFilterParams {
    glm::ivec2 resolution{1, 1};
    int32_t radius = 1;
};
static_assert(sizeof(BoxFilterParams) == 12);

struct MultiplyParams {
    glm::ivec2 resolution{1, 1};
};
static_assert(sizeof(MultiplyParams) == 8);

glm::uvec2 dispatchSize(glm::vec2 resolution)
{
    return glm::max(glm::uvec2(resolution), glm::uvec2(1));
}

void dispatchOver(rhi::DrawCall& call, glm::vec2 resolution)
{
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(dispatchSize(resolution), 1), glm::uvec3(8, 8, 1));
}

bool sameTarget(const rhi::RenderTarget& a, const rhi::RenderTarget& b)
{
    return a.getTexture() == b.getTexture() && a.layerRange == b.layerRange && a.mipLevel == b.mipLevel;
}

} // namespace

VulkanRaytracingSunlight::VulkanRaytracingSunlight(const CVarRegistry& registry,
                                                   std::shared_ptr<rhi::RenderTargetManager> renderTargets,
                                                   rl::SceneRenderingManager& scene, rhi::RenderExecutor& executor)
    : m_registry(registry)
    , m_renderTargets(std::move(renderTargets))
    , m_scene(scene)
    , m_executor(executor)
{
}

VulkanRaytracingSunlight::~VulkanRaytracingSunlight()
{
    m_shadowResult = rhi::RenderTarget();
    m_shadowData = rhi::RenderTarget();
    m_shadowRatio = rhi::RenderTarget();
    m_unshadowedIllumination = rhi::RenderTarget();
    m_renderTargets.reset();
}

// ---- Decisions ------------------------------------------------------------------------------

VulkanRaytracingSunlight::DenoiserMode VulkanRaytracingSunlight::ActiveDenoiser(const CVarRegistry& registry,
                                                                                rl::settings::QualityState quality,
                                                                                bool interrupted, int captureProcess)
{
    if (!registry.r_rtxSunDenoise.value) {
        return DenoiserMode::None;
    }
    int mode = registry.r_rtxSunDenoiseStills.value;
    if (captureProcess == VideoCapture) {
        mode = registry.r_rtxSunDenoiseVideo.value;
    } else if (captureProcess < ScreenshotCapture || captureProcess > PanoramaCapture) {
        if (quality != rl::settings::QualityState::HQ_CAPTURING && interrupted) {
            mode = registry.r_rtxSunDenoiseWalkthrough.value;
        }
    }
    return DenoiserMode(mode);
}

VulkanRaytracingSunlight::DenoiserMode
VulkanRaytracingSunlight::getActiveDenoiser(const rl::RenderingMode& renderingMode, int captureProcess) const
{
    return ActiveDenoiser(m_registry, renderingMode.getQualityState(),
                          renderingMode.getFrameAccumulationState() == FrameAccumulationState::INTERRUPTED,
                          captureProcess);
}

VulkanRaytracingSunlight::DenoiserMode VulkanRaytracingSunlight::EffectiveDenoiser(DenoiserMode asked) noexcept
{
    switch (asked) {
    case DenoiserMode::RatioEstimator:
    case DenoiserMode::NvDenoiser:
        return DenoiserMode::RatioEstimator;
    default:
        return DenoiserMode::None;
    }
}

std::pair<float, int> VulkanRaytracingSunlight::SunConeAngleAndSampleCount(const CVarRegistry& registry,
                                                                           const Aabb& sceneBox,
                                                                           const glm::vec3& sunDirection)
{
    double angle = (1.0 - double(registry.r_sunShadowSharpness.value)) * double(registry.r_rtxMaxSunConeAngle.value)
                   * DegreesToRadians;
    const int maxRays = registry.r_rtxSunMaxRays.value;
    if (!registry.r_rtxSunSampleCone.value) {
        return {float(angle), maxRays};
    }
    // The scene's depth along the sun: from the box's corner nearest the sun through the box.
    double depth = 0.0;
    if (sceneBox.isValid()) {
        const glm::vec3 start = sceneBox.findSupport(sunDirection);
        float tMin = 0.0f;
        float tMax = std::numeric_limits<float>::max();
        depth = sceneBox.rayIntersection(start, -sunDirection, tMin, tMax)
                    ? double(tMax)
                    : double(glm::length(sceneBox.getDimensions()));
    }
    angle = std::min(angle, std::atan2(ConeWidthAcrossTheScene, depth));
    const double rays = std::floor(double(maxRays) * std::tan(angle) * depth / ConeWidthAcrossTheScene);
    return {float(angle), int(std::clamp(rays, 1.0, double(maxRays)))};
}

std::pair<float, int> VulkanRaytracingSunlight::getSunConeAngleAndSampleCount() const
{
    return SunConeAngleAndSampleCount(m_registry, m_scene.getGlobalBoundingBox(), getSunDirection());
}

int VulkanRaytracingSunlight::RayCountForFrame(const CVarRegistry& registry, int coneRays,
                                               rl::settings::QualityState quality, bool interrupted) noexcept
{
    if (quality == rl::settings::QualityState::HQ_CAPTURING) {
        return coneRays * registry.r_rtxSunRayMultCapture.value;
    }
    return interrupted ? coneRays : coneRays * registry.r_rtxSunRayMultRestmode.value;
}

glm::vec3 VulkanRaytracingSunlight::getSunDirection() const noexcept
{
    const glm::vec3 given = m_timeOfDay ? m_timeOfDay->getSunVec() : glm::vec3(0.0f);
    return glm::length(given) > 0.0f ? glm::normalize(given) : glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::mat4 VulkanRaytracingSunlight::SunBasis(const glm::vec3& s) noexcept
{
    return glm::mat4(glm::vec4(0.0f, s.z, -s.y, 0.0f), glm::vec4(-(s.y * s.y + s.z * s.z), s.x * s.y, s.x * s.z, 0.0f),
                     glm::vec4(s, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

VulkanRaytracingSunlight::CameraData
VulkanRaytracingSunlight::fillCameraAndSunParameterStruct(const world::Camera& camera, uint32_t sampleIndex,
                                                          float coneAngle, int rayCount, DenoiserMode mode,
                                                          const rl::SunShadowsBase* sunShadows) const
{
    CameraData data;
    const glm::vec3 sun = getSunDirection();
    data.inverseView = camera.getInverseViewMatrix();
    data.view = camera.getViewMatrix();
    data.sunBasis = SunBasis(sun);
    data.uvProjection = camera.getUvProjectionMat4();
    data.sunDirection = glm::vec4(sun, 0.0f);
    data.sunDirectionView = camera.getViewMatrix() * glm::vec4(sun, 0.0f);
    data.xyToPos = camera.getXYToPos();
    data.sunIntensity = glm::vec4(m_sunIntensity.r, m_sunIntensity.g, m_sunIntensity.b, 0.0f);
    data.shadingResolutionSubSampleRatio = camera.getShadingResolutionSubSampleRatio(0);
    data.upsampleFactor = camera.getUpsampleFactor();
    data.jitterOffset = camera.getJitterOffset().value_or(glm::vec2(0.0f));
    data.depthToPos = camera.getDepthToPos();
    data.clipPlanes = camera.getClipPlanes();
    data.randomSeed = mode == DenoiserMode::NvDenoiser
                          ? 0u
                          : uint32_t(rl::RenderingMode::GeneratePerFrameRandomNumberGenerationSeed(sampleIndex));
    data.cosConeAngle = std::cos(coneAngle);
    data.tanConeAngle = std::tan(coneAngle);
    data.projectionType = static_cast<int32_t>(camera.getProjectionType());
    data.rayCount = rayCount;
    data.transmissionStrength = rl::settings::getPolystyrolTransmissionStrength(m_registry);
    if (sunShadows) {
        data.globalShadowFromView =
            sunShadows->getGlobalShadowMapConst().getShadowMatrix() * camera.getInverseViewMatrix();
        for (std::size_t i = 0; i < rl::SunShadowsBase::CascadeCount; ++i) {
            data.cascadeMatrices[i] = sunShadows->getCascadeTextureMatrix(camera, i);
            data.cascadeDiameters[i] = glm::vec4(sunShadows->getCascadeMapDiameter(i), 0.0f);
            const glm::vec2 utilisation = sunShadows->getCascadeShadowMapUtilization(i);
            data.cascadeUtilisation[4 * i] = utilisation.x;
            data.cascadeUtilisation[4 * i + 1] = utilisation.y;
        }
    }
    return data;
}

// ---- The pass -------------------------------------------------------------------------------

rhi::RenderTarget VulkanRaytracingSunlight::requestTarget(const rl::GBuffer& gBuffer, const char* name,
                                                          rhi::TextureFormat format) const
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = format;
    texture.samplerSpec = rl::lighting::nearestClampSampler();
    texture.resolution = glm::uvec3(glm::max(glm::uvec2(gBuffer.getResolution()), glm::uvec2(1)), 0);
    rhi::RenderTargetParameters parameters(name, texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f));
    parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
    return m_renderTargets->get(parameters);
}

bool VulkanRaytracingSunlight::drawSunlight(
    VulkanRaytracingAccelerationStructureUpdateManager& asManager, const rl::GBuffer& gBuffer,
    const rhi::RenderTarget& depthNormals, const rhi::RenderTarget& depthTrace,
    rl::lighting::LightBufferChain& lightBuffers, const world::Camera& camera, const world::Camera& /*depthCamera*/,
    const world::CameraUbo::CameraBuffer& /*cameraBuffer*/, const rl::SunShadowsBase* sunShadows, bool polystyrol,
    const std::shared_ptr<rhi::Texture2D>& sunOcclusion, const rl::RenderingMode& renderingMode, int captureProcess)
{
    m_lastFilterPasses = 0;
    if (!asManager.hasValidAccelerationStructure(int(BvhInstance::Primary)) || !m_renderTargets) {
        return false;
    }
    const glm::uvec2 resolution = glm::uvec2(gBuffer.getResolution());
    const glm::vec2 traceResolution = camera.getSubsampleResolution(resolution, 0);

    const DenoiserMode asked = getActiveDenoiser(renderingMode, captureProcess);
    const DenoiserMode mode = EffectiveDenoiser(asked);
    if (asked == DenoiserMode::NvDenoiser && !m_nvDenoiserNoted) {
        LOGI << "Ray traced sun shadows: the NVIDIA shadow denoiser is not available here; the shadows are "
                "denoised by the ratio estimator (joint bilateral filter) instead.";
        m_nvDenoiserNoted = true;
    }
    m_lastDenoiser = mode;

    const rhi::RenderTarget lightBuffer = lightBuffers.getLightBuffer();
    const bool converging = renderingMode.getFrameAccumulationState() == FrameAccumulationState::CONVERGING;
    const rhi::RenderTarget output = mode == DenoiserMode::None || converging
                                         ? lightBuffer
                                         : requestTarget(gBuffer, "ShadowedIllumination", rhi::TextureFormat::RGBA_16F);
    if (mode != DenoiserMode::None) {
        m_unshadowedIllumination = requestTarget(gBuffer, "UnshadowedIllumination", rhi::TextureFormat::RGBA_16F);
        if (mode == DenoiserMode::RatioEstimator) {
            m_shadowRatio = requestTarget(gBuffer, "ShadowRatio", rhi::TextureFormat::RGBA_16F);
        }
    }
    m_shadowData = requestTarget(gBuffer, "ShadowData", rhi::TextureFormat::RG_16F);
    if (!m_shadowResult.isValid()) {
        m_shadowResult = requestTarget(gBuffer, "ShadowResult", rhi::TextureFormat::R_16F);
    }

    traceSunShadowRays(asManager, gBuffer, depthNormals, depthTrace, camera, sunShadows, polystyrol, sunOcclusion,
                       traceResolution, mode, renderingMode, output, m_unshadowedIllumination, m_shadowRatio);
    if (mode == DenoiserMode::RatioEstimator) {
        const rhi::RenderTarget noise = estimateShadowNoise(gBuffer, traceResolution, camera);
        denoiseShadows(gBuffer, traceResolution, depthNormals, output, noise, camera, lightBuffer);
    }
    freeDenoiseInputs(false);
    return true;
}

void VulkanRaytracingSunlight::traceSunShadowRays(
    VulkanRaytracingAccelerationStructureUpdateManager& asManager, const rl::GBuffer& gBuffer,
    const rhi::RenderTarget& depthNormals, const rhi::RenderTarget& depthTrace, const world::Camera& camera,
    const rl::SunShadowsBase* sunShadows, bool polystyrol, const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
    glm::vec2 traceResolution, DenoiserMode mode, const rl::RenderingMode& renderingMode,
    const rhi::RenderTarget& output, const rhi::RenderTarget& unshadowed, const rhi::RenderTarget& shadowRatio)
{
    const auto [angle, count] = getSunConeAngleAndSampleCount();
    CameraData data = fillCameraAndSunParameterStruct(camera, renderingMode.currentFrameSampleIndex(), angle, count,
                                                      mode, sunShadows);
    data.rayCount = RayCountForFrame(m_registry, count, renderingMode.getQualityState(),
                                     renderingMode.getFrameAccumulationState() == FrameAccumulationState::INTERRUPTED);

    const uint8_t ssMode = rl::settings::getSunSsShadowMode(m_registry);
    const bool fullResDepthTracing = ssMode != 0 && depthTrace.isTexture() && !sameTarget(depthTrace, depthNormals);

    rhi::shader::UberParams params;
    params.setEmptyMacro("SAMPLE_CONE", angle >= SmallestConeAngle && m_registry.r_rtxSunSampleCone.value);
    params.setConstant("SS_SHADOWS", static_cast<int>(ssMode));
    params.setEmptyMacro("FULLRES_DEPTHTRACING", fullResDepthTracing);
    params.setEmptyMacro("DENOISER_OUTPUT", mode == DenoiserMode::RatioEstimator);
    params.setEmptyMacro("NVIDIA_DENOISE", mode == DenoiserMode::NvDenoiser);
    params.setEmptyMacro("SUBSURFACE", polystyrol);
    params.setEmptyMacro("BLUE_NOISE_SAMPLER", true);
    params.setEmptyMacro("USE_SCENETEXTURES", true);
    const bool cloudShadows = m_clouds.map != nullptr;
    params.setEmptyMacro("CLOUD_SHADOWS", cloudShadows);
    params.setEmptyMacro("SUN_OCCLUSION", sunOcclusion != nullptr && !cloudShadows);
    params.setEmptyMacro("CIRCUMSOLAR", m_circumsolar.sky != nullptr);

    rhi::DrawCall call;
    call.setupRaytracingDispatch(glm::uvec3(dispatchSize(traceResolution), 1), 1);
    rl::lighting::bindStorageImage(call, "image", output, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RGBA16F);
    if (mode == DenoiserMode::RatioEstimator) {
        rl::lighting::bindStorageImage(call, "unshadowedIllumination", unshadowed, rhi::ImageAccessType::WRITE,
                                       rhi::ImageUnitFormat::RGBA16F);
        rl::lighting::bindStorageImage(call, "shadowRatioBuffer", shadowRatio, rhi::ImageAccessType::WRITE,
                                       rhi::ImageUnitFormat::RGBA16F);
    } else if (mode == DenoiserMode::NvDenoiser) {
        rl::lighting::bindStorageImage(call, "unshadowedIllumination", unshadowed, rhi::ImageAccessType::WRITE,
                                       rhi::ImageUnitFormat::RGBA16F);
        rl::lighting::bindStorageImage(call, "shadowData", m_shadowData, rhi::ImageAccessType::WRITE,
                                       rhi::ImageUnitFormat::RG16F);
    }
    const rhi::SamplerSpecification nearest = rl::lighting::nearestClampSampler();
    call.uniformSampler("GbufferDepthNormals", depthNormals, nearest);
    call.uniformSampler("GeometricNormals", gBuffer[rl::GBufferTarget::GEOMETRIC_NORMAL], nearest);
    call.uniformSampler("AlbedoTex", gBuffer[rl::GBufferTarget::ALBEDO_MATERIAL], nearest);
    if (cloudShadows) {
        call.uniformSampler("CloudShadowMap", std::static_pointer_cast<rhi::TextureBase>(m_clouds.map),
                            m_clouds.map->getSamplingParameters());
        call.attachResource("SunCloudShadowParams",
                            rhi::DataBlock<128>::fromValue(m_clouds.worldToMap * camera.getInverseViewMatrix()));
    } else if (sunOcclusion) {
        call.uniformSampler("SunOcclusionTex", std::static_pointer_cast<rhi::TextureBase>(sunOcclusion), nearest);
    }
    call.attachResource("CameraData", rhi::DataBlock<128>(&data, sizeof(data)));
    if (m_circumsolar.sky) {
        call.uniformSampler("SkyboxShading", std::static_pointer_cast<rhi::TextureBase>(m_circumsolar.sky),
                            m_circumsolar.sky->getSamplingParameters());
        call.attachResource("SunCircumsolarParams",
                            rhi::DataBlock<128>::fromValue(glm::vec4(m_circumsolar.amount, 0.0f, 0.0f, 0.0f)));
    }
    // The trace finds the depth and the material's thickness by its own rays: the screen-space
    // depth and the shadow maps are offered, not required.
    const rhi::BindingFlags optional(rhi::BindingFlagBits::OPTIONAL);
    if (fullResDepthTracing) {
        call.uniformSampler("DepthTraceTexture", depthTrace, rhi::SamplerSpecification(), optional);
    }
    if (polystyrol && sunShadows) {
        if (const std::shared_ptr<rhi::Texture2D> global = sunShadows->getGlobalShadowMapConst().getShadowMap()) {
            call.uniformSampler("ShadowMapGlobal", std::static_pointer_cast<rhi::TextureBase>(global),
                                rhi::SamplerSpecification(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                                          rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT,
                                                          rhi::TextureWrapMode::REPEAT,
                                                          rhi::TextureCompareMode::REFERENCE,
                                                          rhi::TextureCompareFunction::GEQUAL),
                                optional);
        }
        if (const std::shared_ptr<rhi::Texture2DArray> cascades = sunShadows->getCascadedShadowMap()) {
            call.uniformSampler("ShadowMapCascadesValue", std::static_pointer_cast<rhi::TextureBase>(cascades), nearest,
                                optional);
        }
    }
    rl::updateMaterialUniforms(call, m_scene);
    const uint32_t materialCount = uint32_t(m_scene.getMaterialDataManager().getNumberOfMaterials());
    call.attachResource("MaterialCount", rhi::DataBlock<128>::fromValue(materialCount));
    if (!m_blueNoise) {
        m_blueNoise = std::make_unique<rl::BlueNoiseSampler>(m_renderTargets->getGPUResourceAllocator(), m_registry);
    }
    rl::BlueNoiseSampler::Setup(call, m_registry, rl::BlueNoiseSampler::SppVariant::SPP_256);
    if (asManager.executeRaytracingCall(call, TraceShader, params, 0, BvhInstance::Primary)) {
        ++m_traceCount;
    }
}

// ---- The ratio estimator's denoiser ---------------------------------------------------------

rhi::RenderTarget VulkanRaytracingSunlight::estimateShadowNoise(const rl::GBuffer& gBuffer, glm::vec2 resolution,
                                                                const world::Camera& camera)
{
    rhi::RenderTarget noise = requestTarget(gBuffer, "NoiseEstimate", rhi::TextureFormat::R_8);
    {
        rhi::shader::UberParams params;
        params.setEmptyMacro("ROTATE_FILTER", true);
        params.setEmptyMacro("BLUE_NOISE_SAMPLER", true);
        rhi::DrawCall call;
        call.setShader(TotalVarianceShader, params);
        dispatchOver(call, resolution);
        TotalVarianceParams block;
        block.resolution = glm::ivec2(dispatchSize(resolution));
        block.lineLength = m_registry.r_rtxSunDenoiseNoiseEstimateRadius.value;
        call.attachResource("SunShadowTotalVarianceParams", rhi::DataBlock<128>::fromValue(block));
        rl::lighting::bindStorageImage(call, "InputImage", m_shadowRatio, rhi::ImageAccessType::READ,
                                       rhi::ImageUnitFormat::RGBA16F);
        rl::lighting::bindStorageImage(call, "OutputImage", noise, rhi::ImageAccessType::WRITE,
                                       rhi::ImageUnitFormat::R8);
        rl::BlueNoiseSampler::Setup(call, m_registry,
                                    rl::BlueNoiseSampler::VariantForUpsample(camera.getUpsampleFactor()));
        m_executor.executeDrawCall(call);
        ++m_lastFilterPasses;
    }
    const int radius = m_registry.r_rtxSunDenoiseNoiseBoxFilter.value;
    if (radius >= SeparatedBoxFilterRadius) {
        const rhi::RenderTarget horizontal = requestTarget(gBuffer, "NoiseEstimateFilteredH", rhi::TextureFormat::R_8);
        boxFilterPass(resolution, noise, horizontal, radius, true, false);
        noise = rhi::RenderTarget();
        const rhi::RenderTarget vertical = requestTarget(gBuffer, "NoiseEstimateFilteredV", rhi::TextureFormat::R_8);
        boxFilterPass(resolution, horizontal, vertical, radius, true, true);
        return vertical;
    }
    const rhi::RenderTarget filtered = requestTarget(gBuffer, "NoiseEstimateFiltered", rhi::TextureFormat::R_8);
    boxFilterPass(resolution, noise, filtered, radius, false, false);
    return filtered;
}

void VulkanRaytracingSunlight::boxFilterPass(glm::vec2 resolution, const rhi::RenderTarget& input,
                                             const rhi::RenderTarget& output, int radius, bool separated, bool vertical)
{
    rhi::shader::UberParams params;
    params.setEmptyMacro("SEPARATED_FILTER", separated);
    params.setEmptyMacro("VERTICAL", separated && vertical);
    rhi::DrawCall call;
    call.setShader(BoxFilterShader, params);
    dispatchOver(call, resolution);
    BoxFilterParams block;
    block.resolution = glm::ivec2(dispatchSize(resolution));
    block.radius = radius;
    call.attachResource("BoxFilterParams", rhi::DataBlock<128>::fromValue(block));
    rl::lighting::bindStorageImage(call, "InputImage", input, rhi::ImageAccessType::READ, rhi::ImageUnitFormat::R8);
    rl::lighting::bindStorageImage(call, "OutputImage", output, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::R8);
    m_executor.executeDrawCall(call);
    ++m_lastFilterPasses;
}

void VulkanRaytracingSunlight::denoiseShadows(const rl::GBuffer& gBuffer, glm::vec2 resolution,
                                              const rhi::RenderTarget& depthNormals, const rhi::RenderTarget& shadowed,
                                              const rhi::RenderTarget& noiseEstimate, const world::Camera& camera,
                                              const rhi::RenderTarget& output)
{
    const rhi::RenderTarget shadowedTemp = requestTarget(gBuffer, "ShadowedTemp", rhi::TextureFormat::RGBA_16F);
    const rhi::RenderTarget unshadowedTemp = requestTarget(gBuffer, "UnshadowedTemp", rhi::TextureFormat::RGBA_16F);
    rl::lighting::SunShadowFilterParams block;
    block.view = camera.getViewMatrix();
    block.xyToPos = camera.getXYToPos();
    block.depthToPos = camera.getDepthToPos();
    block.resolution = glm::ivec2(dispatchSize(resolution));
    block.maxRadius = m_registry.r_rtxSunDenoiseMaxBilateralRadius.value;
    block.projectionType = static_cast<int32_t>(camera.getProjectionType());
    constexpr auto Read = rhi::ImageAccessType::READ;
    constexpr auto Write = rhi::ImageAccessType::WRITE;
    constexpr auto Colour = rhi::ImageUnitFormat::RGBA16F;
    for (const bool firstPass : {true, false}) {
        rhi::shader::UberParams params;
        params.setEmptyMacro("FIRST_PASS", firstPass);
        rhi::DrawCall call;
        call.setShader(FilterShader, params);
        dispatchOver(call, resolution);
        call.attachResource("SunShadowFilterParams", rhi::DataBlock<128>::fromValue(block));
        call.uniformSampler("DepthNormals", depthNormals, rl::lighting::nearestClampSampler());
        rl::lighting::bindStorageImage(call, "NoiseEstimate", noiseEstimate, Read, rhi::ImageUnitFormat::R8);
        if (firstPass) {
            rl::lighting::bindStorageImage(call, "Shadowed", shadowed, Read, Colour);
            rl::lighting::bindStorageImage(call, "Unshadowed", m_unshadowedIllumination, Read, Colour);
            rl::lighting::bindStorageImage(call, "FilteredShadowed", shadowedTemp, Write, Colour);
            rl::lighting::bindStorageImage(call, "FilteredUnshadowed", unshadowedTemp, Write, Colour);
        } else {
            rl::lighting::bindStorageImage(call, "Shadowed", shadowedTemp, Read, Colour);
            rl::lighting::bindStorageImage(call, "Unshadowed", unshadowedTemp, Read, Colour);
            rl::lighting::bindStorageImage(call, "UnfilteredUnshadowed", m_unshadowedIllumination, Read, Colour);
            rl::lighting::bindStorageImage(call, "FilteredImage", output, Write, Colour);
        }
        m_executor.executeDrawCall(call);
        ++m_lastFilterPasses;
    }
}

void VulkanRaytracingSunlight::applyDenoisedShadow(const rl::GBuffer& gBuffer,
                                                   rl::lighting::LightBufferChain& lightBuffers,
                                                   const world::Camera& camera)
{
    const glm::vec2 resolution = camera.getSubsampleResolution(glm::uvec2(gBuffer.getResolution()), 0);
    rhi::DrawCall call;
    call.setShader(MultiplyShader, rhi::shader::UberParams());
    dispatchOver(call, resolution);
    rl::lighting::bindStorageImage(call, "Unshadowed", m_unshadowedIllumination, rhi::ImageAccessType::READ,
                                   rhi::ImageUnitFormat::RGBA16F);
    rl::lighting::bindStorageImage(call, "Shadow", m_shadowResult, rhi::ImageAccessType::READ,
                                   rhi::ImageUnitFormat::R16F);
    // The product is the view's sunlight: nothing else has written it into the light buffer.
    rl::lighting::bindStorageImage(call, "ShadowedResult", lightBuffers.getLightBuffer(), rhi::ImageAccessType::WRITE,
                                   rhi::ImageUnitFormat::RGBA16F);
    MultiplyParams block;
    block.resolution = glm::ivec2(dispatchSize(resolution));
    call.attachResource("SunShadowMultiplyParams", rhi::DataBlock<128>::fromValue(block));
    m_executor.executeDrawCall(call);
    ++m_lastFilterPasses;
}

void VulkanRaytracingSunlight::freeDenoiseInputs(bool keepShadowResult) noexcept
{
    m_shadowRatio = rhi::RenderTarget();
    m_shadowData = rhi::RenderTarget();
    if (!keepShadowResult) {
        m_shadowResult = rhi::RenderTarget();
    }
    m_unshadowedIllumination = rhi::RenderTarget();
}

} // namespace vistrel::renderer::vulkan
