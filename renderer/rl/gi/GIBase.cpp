#include "rl/gi/GIBase.h"

#include "rl/frame/RenderingMode.h"
#include "rl/gi/hwrt/GIDynamicDiffuse.h"
#include "rl/gi/hwrt/GIPathSpaceFiltering.h"
#include "rl/gi/hwrt/MeshletBoundingBoxBvh.h"
#include "rl/gi/maplets/LightmapMaintainer.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/sampling/BlueNoiseSampler.h"
#include "rl/settings/RenderSettings.h"
#include "rl/stereo/StereoRecycler.h"
#include "rl/targets/AttachStencilOnly.h"
#include "rl/targets/GBuffer.h"

#include "control/camera/Camera.h"
#include "foundation/sampling/SamplingPatterns.h"
#include "cvars/CVarRegistry.h"
#include "rhi/ClearInfo.h"
#include "rhi/Cubemap.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/shader/UberParams.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TypedBuffers.h"

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <utility>

namespace vistrel::renderer::rl::gi {

namespace {

constexpr const char* TraceShader = "Vistrel/GI/GiTrace.rgen";
constexpr const char* MarchShader = "Vistrel/GI/Gi.glsl";
constexpr const char* PrefilterShader = "Vistrel/GI/GiBlurPrefilter.glsl";
constexpr const char* FilterShader = "Vistrel/GI/GiBlurAssemble.glsl";
constexpr const char* OverlayShader = "Vistrel/GI/GiOverlay.glsl";
constexpr const char* SpecularFilterShader = "Vistrel/GI/GiSpecularFilter.glsl";
constexpr const char* SpecularCleanupShader = "Vistrel/GI/GiCleanupSpec.glsl";
constexpr const char* SpecularTaaShader = "Vistrel/GI/GiTaaSpec.glsl";
constexpr const char* InvalidateShader = "Vistrel/GI/GiInvalidate.glsl";
// The traces' distances from the eye to each pixel's surface (0: none).
constexpr rhi::TextureFormat DistanceFormat = rhi::TextureFormat::R_32F;

// "GiTraceParams" of a trace (std140): the history it blends into and its switches.
// The most panes of glass a reflection ray passes seeing them, where the quality lets it see more
// than the first.
constexpr int32_t MostPanesInReflections = 4;

struct GiTraceParams {
    glm::mat4 lastView{1.0f};
    glm::vec4 lastXyToPos{0.0f};
    glm::vec4 lastEye{0.0f};
    glm::vec2 lastShadingResolution{0.0f};
    float historyWeight = 0.0f;
    float maxHistory = 0.0f;
    uint32_t seedOffset = 0;
    int32_t lastProjectionType = 0;
    int32_t hasHistory = 0;
    int32_t hasLastScene = 0;
    float iblAmount = 1.0f;
    float skyLevel = GIBase::MissedRaysSkyLevel;
    // Run-time switches rather than variants: the diffuse and the reflection pass, at either
    // resolution, share one tracing pipeline.
    int32_t specular = 0;
    int32_t halfRes = 0;
    int32_t listed = 0;
    // Where the trace shows transparent surfaces in reflections: how many panes a ray passes
    // seeing them (0: it passes every pane unseen), and not 0 where a pane's reflection of the sky
    // asks whether the sky is free there.
    int32_t alphaLayers = 0;
    int32_t alphaRayCast = 0;
    // Not 0: one pixel of each 2 x 2 block a frame, the frame's turn counted from 1 (the diffuse
    // trace while the view moves).
    int32_t sparse = 0;
    // x: the normal offset into the sun's shadow map; y: 1 where that map is bound, 0 where a
    // stand-in is (the rays then look for the sun themselves), a switch rather than a variant.
    glm::vec4 sunShadow{0.0f};
    // x: 1 where "VarianceResultBuffer" holds the history's squared brightness; y: 1 where the
    // history was carried over to each pixel already; w: 1 where the trace accumulates the squared
    // brightness (a switch rather than a variant, so that converging frames trace with the
    // interactive frames' pipeline).
    glm::ivec4 history{0};
    // The shift of the blue-noise sampler's tiles over the view.
    glm::uvec2 blueNoiseShift{0};
    std::array<uint32_t, 2> unused1{};
};
static_assert(sizeof(GiTraceParams) == 208 && offsetof(GiTraceParams, sunShadow) == 160
              && offsetof(GiTraceParams, blueNoiseShift) == 192);
static_assert(sizeof(GIBase::PathtraceParameters) == 480);
static_assert(offsetof(GIBase::PathtraceParameters, xyToPos) == 320
              && offsetof(GIBase::PathtraceParameters, shadingResolution) == 368
              && offsetof(GIBase::PathtraceParameters, eye) == 400
              && offsetof(GIBase::PathtraceParameters, sampleIndex) == 424
              && offsetof(GIBase::PathtraceParameters, coneSpread) == 444
              && offsetof(GIBase::PathtraceParameters, projectionType) == 452
              && offsetof(GIBase::PathtraceParameters, randomSeed) == 464
              && offsetof(GIBase::PathtraceParameters, maxInvocations) == 468
              && offsetof(GIBase::PathtraceParameters, alphaIblAmount) == 476);
static_assert(sizeof(GIBase::GiInvalidateParams) == 288);
static_assert(sizeof(GIBase::GiTaaSpecParams) == 148 && offsetof(GIBase::GiTaaSpecParams, lastDepthToPos) == 128
              && offsetof(GIBase::GiTaaSpecParams, blend) == 144);
static_assert(offsetof(GIBase::GiInvalidateParams, lastDepthToPos) == 256
              && offsetof(GIBase::GiInvalidateParams, historyWeight) == 272
              && offsetof(GIBase::GiInvalidateParams, outputDivisor) == 284);

// "GiBlurAssembleParams" of one filter pass (std140).
struct GiBlurAssembleParams {
    // Interactive: the frame's jitter row.
    glm::ivec4 jitter{0};
    // The view's shading resolution (xy) and its sampling ratio (zw).
    glm::vec4 shadingResolutionRatio{0.0f};
    // Last pass: the moon's ambient light and the frame's Halton value.
    glm::vec3 moonAmbient{0.0f};
    float halton = 0.0f;
    // Capturing with the variance: the brightness's stopping width in standard deviations.
    float varianceSigma = 0.0f;
    std::array<int32_t, 2> unused{};
    // Capturing: the step and the taps of the pass.
    int32_t step = 1;
    std::array<glm::vec4, 25> taps{};
};
static_assert(sizeof(GiBlurAssembleParams) == 464);
static_assert(offsetof(GiBlurAssembleParams, moonAmbient) == 32 && offsetof(GiBlurAssembleParams, halton) == 44);
static_assert(offsetof(GiBlurAssembleParams, step) == 60 && offsetof(GiBlurAssembleParams, taps) == 64);

// "GiSpecularFilterParams" (std140): the fields of the view, its traced size, the nine taps'
// rotations (two columns each), the cache's texels per pixel and the disc's radii.
struct GiSpecularFilterParams {
    glm::vec2 inverseTanHalfFov{1.0f};
    glm::ivec2 resolution{0};
    std::array<glm::vec4, 18> rotations{};
    glm::vec2 cacheRatio{1.0f};
    float roughRadius = 0.0f;
    float leastRadius = 0.0f;
    // A sparsely traced cache: xy the traced texel of each 2 x 2 block, zw its traced pixel; -1
    // when the cache was traced whole.
    glm::ivec4 sparse{-1};
};
static_assert(sizeof(GiSpecularFilterParams) == 336);
static_assert(offsetof(GiSpecularFilterParams, rotations) == 16 && offsetof(GiSpecularFilterParams, cacheRatio) == 304);

// "GiCleanupSpecParams" (std140): the ring's rotation (two columns), the horizontal field and the
// view's traced size.
struct GiCleanupSpecParams {
    glm::vec4 rotation0{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 rotation1{0.0f, 1.0f, 0.0f, 0.0f};
    float inverseTanHalfFov = 1.0f;
    float unused = 0.0f;
    glm::ivec2 resolution{0};
};
static_assert(sizeof(GiCleanupSpecParams) == 48 && offsetof(GiCleanupSpecParams, resolution) == 40);

// The columns of the rotation by `angle`: (cos, sin) and (-sin, cos).
std::pair<glm::vec4, glm::vec4> rotationColumns(float angle)
{
    return {glm::vec4(std::cos(angle), std::sin(angle), 0.0f, 0.0f),
            glm::vec4(-std::sin(angle), std::cos(angle), 0.0f, 0.0f)};
}

// 1 / tan of half the camera's horizontal and vertical fields (1 for an orthographic camera).
glm::vec2 inverseTanHalfFields(const world::Camera& camera)
{
    if (camera.getProjectionType() == ProjectionType::Orthographic) {
        return glm::vec2(1.0f);
    }
    return 1.0f / glm::vec2(std::tan(camera.getHorizontalFov() / 2.0f), std::tan(camera.getVerticalFov() / 2.0f));
}

// A compute pass of the reflections over `size` pixels: the surfaces' distances and the output
// image (RGBA_16F) bound.
rhi::DrawCall specularPassCall(const char* shader, glm::uvec2 size, const rhi::RenderTarget& distances,
                               const char* outputName, const rhi::RenderTarget& output)
{
    rhi::DrawCall call;
    call.setShader(shader, rhi::shader::UberParams());
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(glm::max(size, glm::uvec2(1)), 1), glm::uvec3(8, 8, 1));
    call.uniformSampler("SurfaceDistance", distances, lighting::nearestClampSampler());
    lighting::bindStorageImage(call, outputName, output, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RGBA16F);
    return call;
}

// The interactive filter's offset tables: the first rows as chosen, the rest drawn from a fixed
// sequence within each table's ranges, so every run filters alike.
struct OffsetTable {
    std::vector<glm::ivec2> first;
    size_t count;
    int low;
    int high;
    float nearest;
    float farthest;
};

std::vector<glm::ivec4> FilledTable(const OffsetTable& table, uint32_t seed)
{
    std::vector<glm::ivec4> offsets;
    offsets.reserve(table.count);
    for (const glm::ivec2& offset : table.first) {
        offsets.emplace_back(offset, 0, 0);
    }
    uint32_t state = seed;
    const auto next = [&state](int low, int high) {
        state = state * 1664525u + 1013904223u;
        return low + int((state >> 8) % uint32_t(high - low + 1));
    };
    while (offsets.size() < table.count) {
        const glm::ivec2 offset(next(table.low, table.high), next(table.low, table.high));
        const float distance = glm::length(glm::vec2(offset));
        if (distance >= table.nearest && distance <= table.farthest) {
            offsets.emplace_back(offset, 0, 0);
        }
    }
    return offsets;
}

constexpr size_t TableEntries = 9 * size_t(GIBase::InteractiveSamples);

const OffsetTable& RealtimeFirstPass()
{
    static const OffsetTable table{{{-14, -3}, {-28, 5}, {18, 14}, {-25, -19}, {-18, -19}, {16, 1}, {1, -15}, {-1, 26}},
                                   TableEntries,
                                   -31,
                                   30,
                                   5.0f,
                                   31.9f};
    return table;
}

const OffsetTable& RealtimeSecondPassWide()
{
    // One of the wide offsets is the pixel itself.
    static const OffsetTable table{
        {{-17, 1}, {6, 17}, {-10, 3}, {22, -21}, {-11, 16}, {11, 1}, {20, -9}, {-1, -7}, {0, 0}},
        TableEntries,
        -30,
        31,
        1.0f,
        31.9f};
    return table;
}

const OffsetTable& RealtimeSecondPassFine()
{
    static const OffsetTable table{{{-2, 3}, {-2, 1}, {-2, -4}, {1, -2}}, TableEntries, -4, 4, 1.0f, 4.5f};
    return table;
}

const OffsetTable& VrPass()
{
    static const OffsetTable table{{{-11, 4}, {-3, -21}, {11, -2}, {-4, -8}, {3, 22}, {7, 14}, {-21, 4}, {-4, 7}},
                                   TableEntries,
                                   -23,
                                   23,
                                   3.0f,
                                   23.8f};
    return table;
}

constexpr std::array<glm::ivec4, 8> JitterTable = {
    glm::ivec4(1, 1, 0, 0),  glm::ivec4(-1, -1, 0, 0), glm::ivec4(0, 0, -1, -1), glm::ivec4(0, 0, 1, 1),
    glm::ivec4(-1, 1, 0, 0), glm::ivec4(1, -1, 0, 0),  glm::ivec4(0, 0, 1, -1),  glm::ivec4(0, 0, -1, 1)};

constexpr rhi::MemoryPropertyFlags OffsetMemory = rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED;
constexpr rhi::BufferUsageFlags OffsetUsage =
    rhi::BufferUsageFlags(int(rhi::BufferUsageFlagBits::TRANSFER_DST) | int(rhi::BufferUsageFlagBits::UNIFORM));

// "GiScreenSpaceParams" of the march (std140).
struct GiScreenSpaceParams {
    glm::uvec2 grid{1, 1};
    uint32_t steps = GIBase::ScreenSpaceSteps;
    uint32_t padding = 0;
};
static_assert(sizeof(GiScreenSpaceParams) == 16);

static_assert(sizeof(GIBase::GiParams) == 624);
static_assert(offsetof(GIBase::GiParams, shadingResolution) == 512 && offsetof(GIBase::GiParams, zero) == 544);
static_assert(offsetof(GIBase::GiParams, depthToPos) == 568 && offsetof(GIBase::GiParams, traceResolution) == 576);
static_assert(offsetof(GIBase::GiParams, sampleIndex) == 596 && offsetof(GIBase::GiParams, projectionType) == 600);
static_assert(offsetof(GIBase::GiParams, fovFactor) == 604 && offsetof(GIBase::GiParams, diffuseSamples) == 612);
static_assert(offsetof(GIBase::GiParams, firstLayer) == 616);

constexpr std::array<const char*, 3> MissedRayBufferNames = {"GI::NumDesiredPathRays", "GI::NumDesiredPathRaysSpecular",
                                                             "GI::NumDesiredPathRaysAlpha"};

// The view's velocity target where the frame's history is to follow it, else none (the passes
// then take the camera's motion).
rhi::RenderTarget velocityOf(const GiFrameInputs& inputs)
{
    const rhi::RenderTarget& velocity = (*inputs.gBuffer)[GBufferTarget::VELOCITY];
    return inputs.useVelocity && velocity.isTexture() ? velocity : rhi::RenderTarget();
}

} // namespace

GIBase::GIBase(rhi::RenderExecutor& executorToUse, const CVarRegistry& registryToUse,
               const std::shared_ptr<rhi::RenderTargetManager>& targets, const RenderingMode& renderingMode)
    : RendererSubclass(executorToUse, targets)
    , GPUResourceAllocatorUser("GIBase", std::nullopt, 0, rhi::GpuMemoryTrackerBase::AllocationGroup::GI)
    , registry(registryToUse)
    , m_renderingMode(renderingMode)
    , m_svgfSamplePositions(SvgfSamplePositions())
    , m_uniformSamplePositions(UniformSamplePositions())
{
    m_renderingMode.registerFrameAccumulationDependency(this);
}

GIBase::~GIBase()
{
    m_renderingMode.unregisterFrameAccumulationDependency(this);
}

bool GIBase::bvhTracingOnlyFrame() const noexcept
{
    return m_renderState >= GiFullFlush || (m_psf && m_psf->collectsReference());
}

bool GIBase::submitsEachTrace() const noexcept
{
    return registry.r_giFlushAfterPathTrace.value
           && (m_renderingMode.getQualityState() == settings::QualityState::HQ_CAPTURING || bvhTracingOnlyFrame());
}

void GIBase::initialize(const glm::vec3& sunDirection)
{
    if (glm::length(sunDirection) > 0.0f) {
        m_sunVector = glm::normalize(sunDirection);
    }
    // What the traced light depends on: a change leaves no history behind.
    for (const CVarBase* variable : {static_cast<const CVarBase*>(&registry.r_giAmbientAmount),
                                     static_cast<const CVarBase*>(&registry.r_giLowRangeDiffuse),
                                     static_cast<const CVarBase*>(&registry.r_giLowRangeReflection)}) {
        variable->getChangedSignal().create_connection([this] { onFlushGIRequest(GiHistoryReset); }, obtainSlot());
    }
    initSamplePositionUbos();
}

std::vector<SamplePosition> GIBase::SvgfSamplePositions()
{
    std::vector<SamplePosition> taps;
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            const float distance = glm::length(glm::vec2(float(x), float(y)));
            const double weight = std::exp(-0.4 * double(distance) * double(distance));
            taps.emplace_back(float(x), float(y), float(weight), 0.0f);
        }
    }
    return taps;
}

std::vector<SamplePosition> GIBase::UniformSamplePositions()
{
    std::vector<SamplePosition> taps = SvgfSamplePositions();
    for (SamplePosition& tap : taps) {
        tap.z = 1.0f;
    }
    return taps;
}

std::vector<glm::ivec4> GIBase::SampleOffsets(SamplePositionTypes type, int pass)
{
    if (type == SamplePositionTypes::Vr) {
        return pass == 0 ? FilledTable(VrPass(), 0x5eed0001u) : std::vector<glm::ivec4>();
    }
    if (pass == 0) {
        return FilledTable(RealtimeFirstPass(), 0x5eed0002u);
    }
    if (pass != 1) {
        return {};
    }
    std::vector<glm::ivec4> offsets = FilledTable(RealtimeSecondPassWide(), 0x5eed0003u);
    const std::vector<glm::ivec4> fine = FilledTable(RealtimeSecondPassFine(), 0x5eed0004u);
    offsets.insert(offsets.end(), fine.begin(), fine.end());
    return offsets;
}

glm::ivec4 GIBase::JitterRow(unsigned sampleIndex) noexcept
{
    return JitterTable[sampleIndex % JitterTable.size()];
}

int GIBase::CapturePassCount(glm::vec2 shadingResolution, float iterationScale) noexcept
{
    const float side = std::max(shadingResolution.x, shadingResolution.y);
    const float levels = std::round(std::log2(side / 66.0f) * iterationScale);
    // A negative count wraps to a large unsigned one: the most passes.
    const int64_t count = std::isfinite(levels) ? int64_t(levels) : 0;
    return count < 0 ? 6 : int(std::clamp<int64_t>(count, 5, 6));
}

const std::vector<GIBase::SamplePositions>& GIBase::samplePositions(SamplePositionTypes type) const
{
    return m_samplePositionUbos[size_t(type)];
}

void GIBase::initSamplePositionUbos()
{
    m_samplePositionUbos = {};
    if (!getGPUResourceAllocator()) {
        return;
    }
    const auto buffer = [this](const char* name, const std::vector<glm::ivec4>& offsets) {
        SamplePositions positions;
        positions.buffer = allocateBufferPtr<rhi::UniformBuffer>(name, uint32_t(offsets.size() * sizeof(glm::ivec4)),
                                                                 offsets.data(), OffsetUsage, OffsetMemory);
        positions.sampleCount = InteractiveSamples;
        return positions;
    };
    m_samplePositionUbos[size_t(SamplePositionTypes::Vr)] = {
        buffer("GI::passBuffer_VR_0", SampleOffsets(SamplePositionTypes::Vr, 0))};
    m_samplePositionUbos[size_t(SamplePositionTypes::Realtime)] = {
        buffer("GI::passBuffer_REALTIME_0", SampleOffsets(SamplePositionTypes::Realtime, 0)),
        buffer("GI::passBuffer_REALTIME_1", SampleOffsets(SamplePositionTypes::Realtime, 1))};
}

// ---- Render state ----------------------------------------------------------------------------

InterruptionRequest GIBase::processInterruptions(InterruptionRequest request)
{
    if (uint8_t(settings::getGiMode(registry)) < 2) {
        return InterruptionRequest::NONE;
    }
    GiRenderState level = m_flushRequest;
    if (request == InterruptionRequest::RESOLUTION_CHANGE || request == InterruptionRequest::FLUSH_TEMPORAL_BUFFERS) {
        level = std::max(level, GiFullFlush);
    } else if (request == InterruptionRequest::SCENE_CHANGE) {
        level = std::max(level, GiSceneChanged);
    }
    m_renderState = std::max(level, std::min(m_renderState - 1, GiHistoryReset));
    m_flushRequest = GiSteady;
    return m_renderState != GiSteady ? InterruptionRequest::SCENE_CHANGE : InterruptionRequest::NONE;
}

GiRenderState GIBase::onFlushGIRequest(GiRenderState level) noexcept
{
    m_flushRequest = std::max(m_flushRequest, level);
    return m_flushRequest;
}

float GIBase::SunChangeFactor(glm::vec3& previous, const glm::vec3& current, float speed) noexcept
{
    if (glm::length(current) <= 0.0f) {
        return 1.0f;
    }
    const glm::vec3 direction = glm::normalize(current);
    if (direction == previous) {
        return 1.0f;
    }
    const double cosine =
        double(direction.x) * previous.x + double(direction.y) * previous.y + double(direction.z) * previous.z;
    const double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
    previous = direction;
    return float(std::exp(-angle * double(speed)));
}

float GIBase::updateSunlightChangeFactor(const glm::vec3& sunDirection)
{
    const glm::vec3 before = m_sunVector;
    m_sunlightChangeFactor = SunChangeFactor(m_sunVector, sunDirection, registry.r_giSunChangeSpeed.value);
    if (glm::dot(before, m_sunVector) < SunJumpCosine) {
        onFlushGIRequest(GiFullFlush);
    }
    return m_sunlightChangeFactor;
}

// ---- Targets ---------------------------------------------------------------------------------

rhi::RenderTarget GIBase::requestTarget(const GBuffer& gBuffer, std::string_view name, rhi::TextureFormat format,
                                        glm::vec2 ratio) const
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = format;
    texture.samplerSpec = lighting::nearestClampSampler();
    const glm::uvec2 size = glm::uvec2(glm::ceil(glm::vec2(glm::uvec2(gBuffer.getResolution())) * ratio));
    texture.resolution = glm::uvec3(glm::max(size, glm::uvec2(1)), 0);
    rhi::RenderTargetParameters parameters(name, texture, rhi::ResolutionType::RelativeToShading, ratio);
    parameters.usage = rhi::DefaultRenderTargetUsage | rhi::TextureUsageFlagBits::STORAGE;
    return fboManager->get(parameters);
}

void GIBase::requestTextures(const GBuffer& gBuffer)
{
    if (m_diffuseRayCache.isTexture()
        && m_diffuseRayCache.getTargetTextureResolution() == glm::uvec2(gBuffer.getResolution())) {
        return;
    }
    m_diffuseRayCache = requestTarget(gBuffer, "GiDiffuseRayCache", rhi::TextureFormat::RGBA_32F);
    m_distances = requestTarget(gBuffer, "GiSurfaceDistance", DistanceFormat);
    m_lumaSqTexture = requestTarget(gBuffer, "GiLumaSqTex", rhi::TextureFormat::R_32F);
    executor.clearRenderTargets(m_diffuseRayCache);
    executor.clearRenderTargets(m_distances);
    executor.clearRenderTargets(m_lumaSqTexture);
    m_specularCache = rhi::RenderTarget();
    m_specularHistory = rhi::RenderTarget();
    m_specularVarianceHistory = rhi::RenderTarget();
    m_lumaSqWritten = false;
    m_hasHistory = false;
}

// ---- The frame -------------------------------------------------------------------------------

RenderGiResult GIBase::renderGI(const GiFrameInputs& inputs)
{
    if (!inputs.gBuffer || !inputs.camera || !inputs.lastCamera || !inputs.skybox || !fboManager) {
        return {};
    }
    requestTextures(*inputs.gBuffer);
    updateSunlightChangeFactor(inputs.sunDirection);
    m_previousDenoiserConfig = m_denoiserConfig;
    // No external denoiser exists on this platform: the passes filter themselves.
    m_denoiserConfig = settings::DenoiserConfig::OFF;
    m_rayQueriesRequested = false;
    const unsigned sampleIndex = m_renderingMode.currentFrameSampleIndex();
    if (!m_accumulationSampleIndex || sampleIndex <= *m_accumulationSampleIndex) {
        ++m_accumulation;
    }
    m_accumulationSampleIndex = sampleIndex;
    TraceHistory reflectionHistory;
    RenderGiResult result;
    if (diffusePass(inputs, reflectionHistory)) {
        result.diffuse = filterDiffuse(inputs);
        SpecularPassResult specular = specularPass(inputs, reflectionHistory);
        // The accumulated reflections are the next frame's history, and this frame's surfaces
        // its test.
        m_specularHistory = specular.accumulated;
        result.specular = specular.specular;
        m_lastDepthNormals = inputs.depthNormals;
    }
    // The requests of all the frame's passes are traced at once (a capture gathering counts
    // traces them after each pass), so that none is left to fill the next frame's slots.
    if (m_rayQueriesRequested && m_meshletBBBvh->isBuilt()
        && m_meshletBBBvh->getCaptureState() == hwrt::MeshletCaptureState::None) {
        // While convergence restarts the counts start afresh.
        m_meshletBBBvh->traceMeshletRayQueries(
            m_renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::RESTARTED, 1);
    }
    return result;
}

GIBase::SpecularPassResult GIBase::specularPass(const GiFrameInputs& inputs, const TraceHistory& history)
{
    // This frame's rays alone: the temporal pass accumulates them.
    const rhi::RenderTarget distances = requestTarget(*inputs.gBuffer, "GiSurfaceDistance", DistanceFormat);
    if (!traceSample(inputs, {history.camera, history.distances, 0.0f}, 0, distances, TracedPass::Specular)) {
        m_specularVarianceHistory = rhi::RenderTarget();
        return {};
    }
    rhi::RenderTarget filtered = filterSpecular(inputs);
    if (accumulatesSpecular(inputs, history)) {
        filtered = taaSpecular(inputs, filtered, m_specularHistory, history);
    } else {
        // The next accumulation starts without the brightness's spread.
        m_specularVarianceHistory = rhi::RenderTarget();
    }
    SpecularPassResult result;
    result.accumulated = filtered;
    result.specular = filtered;
    const bool cleanup = settings::getGiSpecularCleanup(registry, m_renderingMode.getQualityState());
    if (cleanup) {
        const rhi::RenderTarget cleaned =
            requestTarget(*inputs.gBuffer, "CleanedSpecular", rhi::TextureFormat::RGBA_16F);
        CleanupSpecular(executor, filtered, m_distances, cleaned, glm::uvec2(traceResolution(inputs)),
                        m_renderingMode.currentFrameSampleIndex(), inverseTanHalfFields(*inputs.camera).x);
        result.specular = cleaned;
    }
    m_specularCleaned = cleanup;
    return result;
}

bool GIBase::rollingAverageConvergence() const
{
    return settings::rollingAverageConverganceEnabled(registry)
           && m_renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING;
}

bool GIBase::accumulatesSpecular(const GiFrameInputs& inputs, const TraceHistory& history) const
{
    // A still view converging by the frames' mean needs no accumulation of its own but where the
    // view is drawn upscaled.
    if (rollingAverageConvergence() && inputs.camera->getUpsampleFactor().x <= 1.0f) {
        return false;
    }
    return m_renderState == GiSteady && history.weight > 0.0f && m_specularHistory.isTexture()
           && (m_lastDepthNormals.isTexture() || !SpecularTaaReadsLastSurfaces(registry, specularRollingAverage()))
           && inputs.cameraUbo;
}

bool GIBase::specularRollingAverage() const
{
    return rollingAverageConvergence() && m_renderingMode.currentFrameSampleIndex() > 0;
}

bool GIBase::SpecularTaaReadsLastSurfaces(const CVarRegistry& registry, bool rollingAverage)
{
    return !registry.vr_hmd.value || std::clamp(registry.sys_spec.value, 0, 3) == 3 || rollingAverage;
}

rhi::RenderTarget GIBase::taaSpecular(const GiFrameInputs& inputs, const rhi::RenderTarget& input,
                                      const rhi::RenderTarget& history, const TraceHistory& last)
{
    const GBuffer& gBuffer = *inputs.gBuffer;
    const rhi::RenderTarget accumulated = requestTarget(gBuffer, "SpecularTaaTemp", rhi::TextureFormat::RGBA_16F);
    const rhi::RenderTarget variance = requestTarget(gBuffer, "GiVarianceSpec", rhi::TextureFormat::RGBA_16F);
    const unsigned sampleIndex = m_renderingMode.currentFrameSampleIndex();
    const bool rollingAverage = specularRollingAverage();
    const bool converging =
        m_renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING
        || m_renderingMode.getQualityState() != settings::QualityState::DEFAULT;
    const float blend = rollingAverage ? 1.0f / float(sampleIndex) : 1.0f - m_sunlightChangeFactor;
    const SpecularTaaSetup setup = MakeSpecularTaaSetup(registry, inputs.stereoRecycler, rollingAverage,
                                                        converging ? ConvergingHistory : InteractiveSpecularHistory,
                                                        m_renderingMode.getQualityState());
    SpecularTaaPass(executor,
                    {input, history, gBuffer[GBufferTarget::DEPTH], gBuffer[GBufferTarget::NORMAL], m_lastDepthNormals,
                     inputs.cameraUbo, inputs.exposureTexture, velocityOf(inputs), m_specularVarianceHistory},
                    SpecularTaaParameters(*inputs.camera, *last.camera, blend, setup.lastSurfaces), setup, accumulated,
                    variance);
    m_specularVarianceHistory = variance;
    return accumulated;
}

GIBase::GiTaaSpecParams GIBase::SpecularTaaParameters(const world::Camera& camera, const world::Camera& lastCamera,
                                                      float blend, bool lastSurfaces)
{
    GiTaaSpecParams params;
    const glm::dmat4 reprojection =
        glm::dmat4(world::Camera::TO_UV) * glm::dmat4(lastCamera.getUnjitteredProjectionMat4())
        * glm::dmat4(lastCamera.getViewMatrix()) * glm::dmat4(camera.getInverseViewMatrix());
    params.reprojection = glm::mat4(reprojection);
    if (lastSurfaces) {
        params.lastViewFromView = lastCamera.getViewMatrix() * camera.getInverseViewMatrix();
        params.lastDepthToPos = lastCamera.getDepthToPos();
    }
    params.subsampleRatio = lastCamera.getSubsampleRatio(0) / glm::max(camera.getSubsampleRatio(0), glm::vec2(1e-6f));
    params.blend = blend;
    return params;
}

void GIBase::SpecularTaaPass(rhi::RenderExecutor& executor, const SpecularTaaInputs& inputs,
                             const GiTaaSpecParams& params, const SpecularTaaSetup& setup,
                             const rhi::RenderTarget& accumulated, const rhi::RenderTarget& variance)
{
    executor.executeDrawCall(SpecularTaaCall(inputs, params, setup, accumulated, variance));
}

GIBase::SpecularTaaSetup GIBase::MakeSpecularTaaSetup(const CVarRegistry& registry, const StereoRecycler* recycler,
                                                      bool rollingAverage, float maxHistory,
                                                      settings::QualityState quality)
{
    SpecularTaaSetup setup{rollingAverage, maxHistory, quality};
    if (recycler) {
        setup.macros = recycler->getFoveationUberParams();
    }
    setup.vr = registry.vr_hmd.value;
    setup.lastSurfaces = SpecularTaaReadsLastSurfaces(registry, rollingAverage);
    return setup;
}

rhi::DrawCall GIBase::SpecularTaaCall(const SpecularTaaInputs& inputs, const GiTaaSpecParams& params,
                                      const SpecularTaaSetup& setup, const rhi::RenderTarget& accumulated,
                                      const rhi::RenderTarget& variance)
{
    const bool useVelocity = inputs.velocity.isTexture();
    const bool historyVariance = inputs.variance.isTexture();
    const bool lastSurfaces = setup.lastSurfaces;
    rhi::shader::UberParams macros = setup.macros;
    macros.setEmptyMacro("VR", setup.vr);
    macros.setEmptyMacro("WITHOUT_LAST_SURFACES", !lastSurfaces);
    macros.setEmptyMacro("USE_VELOCITY", useVelocity);
    macros.setConstant("QUALITY_MODE", unsigned(setup.quality));
    macros.setEmptyMacro("ROLLING_AVERAGE", setup.rollingAverage);
    macros.setEmptyMacro("HISTORY_VARIANCE", historyVariance);
    macros.setConstant("MAX_HISTORY", setup.maxHistory);
    macros.setEmptyMacro("EXPOSED", inputs.exposure != nullptr);
    rhi::DrawCall call;
    call.setShader(SpecularTaaShader, macros);
    rhi::AttachmentLoadStoreFlags clear;
    clear.loadOp = rhi::AttachmentLoadOp::CLEAR;
    call.setRenderTargets(rhi::RenderTargetWithFlags{accumulated, clear}, rhi::RenderTargetWithFlags{variance, clear});
    lighting::setScreenPassState(call, rhi::BlendState());
    const rhi::SamplerSpecification nearest = lighting::nearestClampSampler();
    call.uniformSampler("ResolvedInput", inputs.input, nearest);
    call.uniformSampler("HistoryBuffer", inputs.history, rhi::SamplerSpecification::LinearClampToEdge);
    if (useVelocity) {
        call.uniformSampler("VelocityTex", inputs.velocity, nearest);
    }
    call.uniformSampler("Depth", inputs.depth, nearest);
    call.uniformSampler("NormalTex", inputs.normals, nearest);
    if (inputs.exposure) {
        call.uniformSampler("ExposureSampler", std::static_pointer_cast<rhi::TextureBase>(inputs.exposure), nearest);
    }
    if (historyVariance) {
        call.uniformSampler("VarianceCache", inputs.variance, rhi::SamplerSpecification::LinearClampToEdge);
    }
    call.uniformBuffer("CameraDataUbo", inputs.cameraUbo);
    if (lastSurfaces) {
        call.uniformSampler("LastDepthNormals", inputs.lastDepthNormals, nearest);
    }
    call.attachResource("GiTaaSpecParams", rhi::DataBlock<128>::fromValue(params));
    return call;
}

void GIBase::CleanupSpecular(rhi::RenderExecutor& executor, const rhi::RenderTarget& input,
                             const rhi::RenderTarget& distances, const rhi::RenderTarget& output, glm::uvec2 size,
                             unsigned sampleIndex, float inverseTanHalfFov)
{
    GiCleanupSpecParams params;
    std::tie(params.rotation0, params.rotation1) =
        rotationColumns(2.0f * glm::pi<float>() * SamplingPatterns::Halton(sampleIndex, 2));
    params.inverseTanHalfFov = inverseTanHalfFov;
    params.resolution = glm::ivec2(size);
    rhi::DrawCall call = specularPassCall(SpecularCleanupShader, size, distances, "CleanedOut", output);
    call.uniformSampler("TaaResult", input, lighting::nearestClampSampler());
    call.attachResource("GiCleanupSpecParams", rhi::DataBlock<64>::fromValue(params));
    executor.executeDrawCall(call);
}

rhi::RenderTarget GIBase::filterSpecular(const GiFrameInputs& inputs)
{
    const rhi::RenderTarget filtered = requestTarget(*inputs.gBuffer, "FilteredSpecular", rhi::TextureFormat::RGBA_16F);
    SpecularFilterPass(executor, (*inputs.gBuffer)[GBufferTarget::NORMAL], m_specularCache, m_distances, filtered,
                       *inputs.camera, glm::uvec2(traceResolution(inputs)), m_renderingMode.currentFrameSampleIndex(),
                       m_sparseReflectionTurn);
    m_filteredSpecular = filtered;
    return filtered;
}

void GIBase::SpecularFilterPass(rhi::RenderExecutor& executor, const rhi::RenderTarget& normals,
                                const rhi::RenderTarget& cache, const rhi::RenderTarget& distances,
                                const rhi::RenderTarget& output, const world::Camera& camera, glm::uvec2 size,
                                unsigned sampleIndex, std::optional<uint32_t> sparseTurn)
{
    GiSpecularFilterParams params;
    params.inverseTanHalfFov = inverseTanHalfFields(camera);
    params.resolution = glm::ivec2(size);
    const float turn = SamplingPatterns::Halton(sampleIndex, 2);
    for (size_t k = 0; k < SpecularFilterTaps; ++k) {
        const float angle = 2.0f * glm::pi<float>() * (float(k) / float(SpecularFilterTaps) + turn);
        std::tie(params.rotations[2 * k], params.rotations[2 * k + 1]) = rotationColumns(angle);
    }
    params.cacheRatio = glm::vec2(cache.getTargetTextureResolution())
                        / glm::vec2(glm::max(output.getTargetTextureResolution(), glm::uvec2(1)));
    // A rough surface's reflection spreads over a share of the view's height, as seen through its
    // field; a half-resolution cache is blended at least over its neighbouring texels.
    params.roughRadius =
        std::min(SpecularFilterSpread * float(size.y) * params.inverseTanHalfFov.y, SpecularFilterMostRadius);
    params.leastRadius = params.cacheRatio.x < 1.0f ? 1.5f : 0.0f;
    if (sparseTurn) {
        // A 4 x 4 block of the view's pixels holds one traced texel: the disc reaches its
        // neighbours'.
        params.sparse = glm::ivec4(SparseTurnOffset(*sparseTurn), SparseTurnOffset(*sparseTurn >> 2u));
        params.leastRadius = SparseSpecularFilterLeastRadius;
    }
    rhi::DrawCall call = specularPassCall(SpecularFilterShader, size, distances, "FilteredOut", output);
    const rhi::SamplerSpecification nearest = lighting::nearestClampSampler();
    call.uniformSampler("NormalTex", normals, nearest);
    call.uniformSampler("SpecRadiance", cache, nearest);
    call.attachResource("GiSpecularFilterParams", rhi::DataBlock<128>::fromValue(params));
    executor.executeDrawCall(call);
}

int GIBase::DiffuseSampleCount(const CVarRegistry& registry, settings::QualityState quality,
                               settings::DenoiserConfig denoiser, std::optional<float> exposure, GiRenderState state,
                               int captureFrames, int captureFrame)
{
    if (quality != settings::QualityState::HQ_CAPTURING || denoiser != settings::DenoiserConfig::OFF) {
        return 1;
    }
    int samples = settings::getNumDiffSpp(registry, quality);
    if (exposure) {
        const float most = registry.r_giSppExposureMax.value;
        const float share = most > 0.0f ? std::clamp(*exposure / most, 0.0f, 1.0f) : 1.0f;
        samples = std::min(samples, int(std::pow(share, registry.r_giSppExposurePow.value) * float(samples)));
    }
    if (state >= GiSceneChanged) {
        samples = std::min(samples, 4);
    }
    if (captureFrames > 0) {
        if (captureFrame < 0) {
            return 1;
        }
        // The ray cache accumulates over the capture's frames: each traces its share, and no more
        // than a frame after a scene change does, so that no frame stalls the device.
        const int64_t frame = captureFrame;
        const int64_t share = (frame + 1) * samples / captureFrames - frame * samples / captureFrames;
        samples = int(std::min<int64_t>(share, MaxCaptureFrameSamples));
    }
    return std::max(samples, 1);
}

uint32_t GIBase::FirstDiffuseSampleIndex(uint32_t frameSampleIndex, uint32_t samples, uint32_t captureFrames,
                                         bool denoiser, bool firstStereoEye) noexcept
{
    // What DiffuseSampleCount gave the frames before this one: at least one each, at most
    // MaxCaptureFrameSamples, else the share of the count that the frames so far had.
    const uint64_t frame = denoiser ? 0u : frameSampleIndex;
    const uint64_t shared = frame * samples / std::max(captureFrames, 1u);
    const uint64_t before = std::min(std::max(shared, frame), frame * uint64_t(MaxCaptureFrameSamples));
    return uint32_t(before) + (firstStereoEye ? 32u : 0u);
}

bool GIBase::diffuseHistoryReset() const
{
    // A still converges from its own frames, a capture's and a view's that comes to rest alike:
    // the interactive frames' history before them (a moving, subsampled or resized view's sparse
    // samples, up to InteractiveHistory of them) would stay in the still's mean with as much weight
    // as its first frames, and the picture the view rests at would depend on how it got there.
    const bool firstStillFrame =
        m_renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING
        && m_renderingMode.currentFrameSampleIndex() == 0;
    return registry.r_giRecalculateDiffuse.value || m_renderState > GiSteady
           || m_renderingMode.isFirstCapturingConvergenceFrame() || firstStillFrame;
}

bool GIBase::diffusePass(const GiFrameInputs& inputs, TraceHistory& reflectionHistory)
{
    const GBuffer& gBuffer = *inputs.gBuffer;
    const bool reset = diffuseHistoryReset();
    // A capture's frames before its convergence starts are dropped by the first convergence frame.
    const RenderingMode::FrameAccumulationState accumulation = m_renderingMode.getFrameAccumulationState();
    const bool beforeConvergence = settings::rollingAverageConverganceEnabled(registry)
                                   && (accumulation == RenderingMode::FrameAccumulationState::RESTARTED
                                       || accumulation == RenderingMode::FrameAccumulationState::INTERRUPTED);
    const int captureFrames = std::max(settings::getNumberOfConvergenceFrames(registry, 1.0f), 1);
    const int samples = DiffuseSampleCount(
        registry, m_renderingMode.getQualityState(), m_denoiserConfig, inputs.exposure, m_renderState, captureFrames,
        beforeConvergence ? BeforeConvergence : int(m_renderingMode.currentFrameSampleIndex()));
    // The previous frame's distances tell the frame's traces which of their hits the previous
    // view showed, while the diffuse trace writes its own. The reflections' history does not
    // depend on the sun's direction alone: a reset drops it.
    const rhi::RenderTarget lastDistances = m_distances;
    reflectionHistory = {inputs.lastCamera, lastDistances, reset ? 0.0f : 1.0f};
    auto [reprojected, reprojectedLumaSq] = reprojectDiffuse(
        m_diffuseRayCache, m_lumaSqWritten ? m_lumaSqTexture : rhi::RenderTarget(), inputs, m_lastDepthNormals, reset);
    m_diffuseRayCache = std::move(reprojected);
    m_lumaSqHistory = m_historyCarried && reprojectedLumaSq.isTexture();
    if (m_lumaSqHistory) {
        m_lumaSqTexture = std::move(reprojectedLumaSq);
    }
    // Carried over, the history has its weight already; else the trace carries it over itself.
    const TraceHistory history =
        m_historyCarried ? TraceHistory{inputs.lastCamera, lastDistances, 1.0f, true}
                         : TraceHistory{inputs.lastCamera, lastDistances, reset ? 0.0f : m_sunlightChangeFactor, false};
    // The frame's samples take the sampler's numbers that follow those of the frames before it, so
    // that a pixel's samples over the accumulation are the sequence's first ones and spread over
    // the lobe (a capture spreads its count over its frames).
    const int stride = DiffuseSampleCount(registry, m_renderingMode.getQualityState(), m_denoiserConfig,
                                          inputs.exposure, m_renderState);
    const StereoRecycler* recycler = inputs.stereoRecycler;
    const uint32_t firstIndex = FirstDiffuseSampleIndex(
        m_renderingMode.currentFrameSampleIndex(), uint32_t(stride), uint32_t(captureFrames),
        m_denoiserConfig != settings::DenoiserConfig::OFF,
        recycler && recycler->isActiveAndEnabled() && recycler->getCurrentEye() == RendererBase::EyeSelection::LEFT);
    m_diffuseSampleIndices.clear();
    rhi::RenderTarget fresh = requestTarget(gBuffer, "GiSurfaceDistance", DistanceFormat);
    if (!traceSample(inputs, history, 0, fresh, TracedPass::Diffuse, firstIndex)) {
        return false;
    }
    m_distances = fresh;
    m_hasHistory = true;
    // Further samples of the frame take the frame's own cache (and squared brightness) at each
    // pixel as their history.
    for (int sample = 1; sample < samples; ++sample) {
        m_lumaSqHistory = m_lumaSqWritten;
        fresh = requestTarget(gBuffer, "GiSurfaceDistance", DistanceFormat);
        if (!traceSample(inputs, {inputs.lastCamera, lastDistances, 1.0f, true}, uint32_t(sample), fresh,
                         TracedPass::Diffuse, firstIndex + uint32_t(sample))) {
            break;
        }
        m_distances = fresh;
    }
    // The other eye of a stereo view merges this eye's diffuse light into its history.
    if (inputs.stereoRecycler && inputs.stereoRecycler->isActiveAndEnabled()) {
        inputs.stereoRecycler->setDominantGiDiffuse(m_diffuseRayCache);
    }
    return true;
}

GIBase::GiInvalidateParams GIBase::InvalidateParameters(const world::Camera& current, const world::Camera& last,
                                                        float historyWeight, bool halfResHistory, bool halfResOutput)
{
    GiInvalidateParams params;
    const glm::dmat4 reprojection = glm::dmat4(world::Camera::TO_UV) * glm::dmat4(last.getUnjitteredProjectionMat4())
                                    * glm::dmat4(last.getViewMatrix()) * glm::dmat4(current.getInverseViewMatrix());
    params.reprojection = glm::mat4(reprojection);
    params.currentToLastView = last.getViewMatrix() * current.getInverseViewMatrix();
    params.lastDepthToPos = last.getDepthToPos();
    params.subsampleRatio = last.getSubsampleRatio(0) / glm::max(current.getSubsampleRatio(0), glm::vec2(1e-6f));
    params.historyWeight = historyWeight;
    params.historyDivisor = halfResHistory ? 2u : 1u;
    params.outputDivisor = halfResOutput ? 2u : 1u;
    return params;
}

std::pair<rhi::RenderTarget, rhi::RenderTarget>
GIBase::reprojectDiffuse(const rhi::RenderTarget& history, const rhi::RenderTarget& lumaSq, const GiFrameInputs& inputs,
                         const rhi::RenderTarget& lastDepthNormals, bool reset)
{
    m_historyCarried = false;
    if (!m_hasHistory || !history.isTexture() || !lastDepthNormals.isTexture() || !inputs.cameraUbo
        || !inputs.depthNormals.isTexture()) {
        return {history, lumaSq};
    }
    const GBuffer& gBuffer = *inputs.gBuffer;
    const rhi::RenderTarget reprojected = requestTarget(gBuffer, "ReprojectedDiffuse", rhi::TextureFormat::RGBA_32F);
    const rhi::RenderTarget reprojectedLumaSq =
        lumaSq.isTexture() ? requestTarget(gBuffer, "ReprojectLumaSq", rhi::TextureFormat::R_32F) : rhi::RenderTarget();
    ReprojectionInputs reprojection;
    reprojection.history = history;
    reprojection.lumaSq = lumaSq;
    reprojection.lastDepthNormals = lastDepthNormals;
    reprojection.depthNormals = inputs.depthNormals;
    reprojection.cameraUbo = inputs.cameraUbo;
    reprojection.velocity = velocityOf(inputs);
    GiInvalidateParams params =
        InvalidateParameters(*inputs.camera, *inputs.lastCamera, reset ? 0.0f : m_sunlightChangeFactor);
    if (const StereoRecycler* recycler = inputs.stereoRecycler) {
        reprojection.macros = recycler->getFoveationUberParams();
        // While the eyes' light is recycled the other eye's diffuse light is merged in by its share.
        if (recycler->isActiveAndEnabled() && recycler->hasValidBuffers() && registry.vr_giMerge.value > 0.0f) {
            reprojection.dominantDiffuse = recycler->getDominantDiffuseGi();
            reprojection.dominantDepth = recycler->getDominantDepth();
            SetMergeParameters(params, *inputs.camera, recycler->getDominantCamera(), registry.vr_giMerge.value);
        }
    }
    ReprojectionPass(executor, reprojection, params, reprojected, reprojectedLumaSq);
    m_historyCarried = true;
    ++m_reprojections;
    return {reprojected, reprojectedLumaSq};
}

void GIBase::SetMergeParameters(GiInvalidateParams& params, const world::Camera& current, const world::Camera& dominant,
                                float merge)
{
    params.dominantToView = dominant.getViewMatrix() * current.getInverseViewMatrix();
    params.dominantReprojection = dominant.getUvProjectionMat4() * params.dominantToView;
    params.vrMerge = merge;
}

void GIBase::ReprojectionPass(rhi::RenderExecutor& executor, const ReprojectionInputs& inputs,
                              const GiInvalidateParams& params, const rhi::RenderTarget& reprojected,
                              const rhi::RenderTarget& reprojectedLumaSq)
{
    const bool outputLumaSq = inputs.lumaSq.isTexture() && reprojectedLumaSq.isTexture();
    const bool useVelocity = inputs.velocity.isTexture();
    const bool merge = inputs.dominantDiffuse.isTexture() && inputs.dominantDepth.isTexture();
    rhi::shader::UberParams macros = inputs.macros;
    macros.setEmptyMacro("VR_MERGE", merge);
    macros.setEmptyMacro("OUTPUT_LUMA_SQ", outputLumaSq);
    macros.setEmptyMacro("USE_VELOCITY", useVelocity);
    rhi::DrawCall call;
    call.setShader(InvalidateShader, macros);
    // The shader writes every pixel: cleared on load, so that nothing is read back.
    rhi::AttachmentLoadStoreFlags cleared;
    cleared.loadOp = rhi::AttachmentLoadOp::CLEAR;
    cleared.clearValue = glm::vec4(0.0f);
    if (outputLumaSq) {
        call.setRenderTargets(rhi::RenderTargetWithFlags{reprojected, cleared},
                              rhi::RenderTargetWithFlags{reprojectedLumaSq, cleared});
    } else {
        call.setRenderTargets(rhi::RenderTargetWithFlags{reprojected, cleared});
    }
    call.pipelineState.blend = rhi::BlendState();
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    call.uniformBuffer("CameraDataUbo", inputs.cameraUbo);
    const rhi::SamplerSpecification nearest = lighting::nearestClampSampler();
    call.uniformSampler("GbufferDepthNormals", inputs.depthNormals, nearest);
    call.uniformSampler("LastDepthNormals", inputs.lastDepthNormals, nearest);
    call.uniformSampler("HistoryBuffer", inputs.history, nearest);
    if (useVelocity) {
        call.uniformSampler("VelocityTex", inputs.velocity, nearest);
    }
    if (outputLumaSq) {
        call.uniformSampler("LumaSqTex", inputs.lumaSq, nearest);
    }
    if (merge) {
        call.uniformSampler("DominantDiffuseGi", inputs.dominantDiffuse, nearest);
        call.uniformSampler("DominantEyeDepth", inputs.dominantDepth,
                            inputs.dominantDepth.getTextureSamplingParameters());
    }
    call.attachResource("GiInvalidateParams", rhi::DataBlock<128>::fromValue(params));
    executor.executeDrawCall(call);
}

glm::vec2 GIBase::traceResolution(const GiFrameInputs& inputs) const
{
    const glm::uvec2 resolution = glm::uvec2(inputs.gBuffer->getResolution());
    return glm::max(inputs.camera->getSubsampleResolution(resolution, 0), glm::vec2(1.0f));
}

rhi::DrawCall GIBase::prepareTraceCall(const GiFrameInputs& inputs, const TraceHistory& lastHistory,
                                       uint32_t seedOffset, const TraceSwitches& switches,
                                       const rhi::RenderTarget& cache, const rhi::RenderTarget& distances,
                                       const rhi::RenderTarget& history, rhi::shader::UberParams& macros)
{
    const TraceTransparency transparency = traceTransparency(inputs, switches, macros);
    rhi::DrawCall call;
    bindTraceInputs(call, inputs, lastHistory, switches, cache, distances, history, transparency.occlusionRecords,
                    macros);
    call.attachResource("PathtraceParams",
                        rhi::DataBlock<128>::fromValue(pathtraceBlock(inputs, switches, transparency)));
    attachTraceBlock(call, inputs, lastHistory, seedOffset, switches, transparency);
    return call;
}

GIBase::TraceTransparency GIBase::traceTransparency(const GiFrameInputs& inputs, const TraceSwitches& switches,
                                                    rhi::shader::UberParams& macros) const
{
    const settings::QualityState quality = m_renderingMode.getQualityState();
    TraceTransparency transparency;
    // The transparent layers' reflections from their first layer on, or any at the higher
    // detail levels, see more than the nearest layer does.
    transparency.alphaHq = switches.alpha && (switches.firstAlphaLayer || quality != settings::QualityState::DEFAULT);
    // Where reflections show transparent surfaces (the hardware structure then keeps them), every
    // trace takes the variant that says so, so that the passes still share one pipeline; the
    // reflection's rays see them, and the transparent layers' from their first layer on (or above
    // the interactive state), the others pass them unseen. How many panes a ray passes seeing
    // them, and whether a pane's reflection asks if the sky is free, follow the quality as
    // run-time switches: a still view's higher quality keeps the pipeline.
    const bool alphaInReflections = settings::showAlphaMaterialInReflections(registry, executor);
    macros.setEmptyMacro("ALPHA_IN_REFLECTIONS", alphaInReflections);
    transparency.seesTransparent =
        alphaInReflections && ((switches.specular && !switches.alpha) || transparency.alphaHq);
    // The panes the rays see take their sky light as far as their entities' occlusion records
    // let it, as the transparency pass's layers do (and only where those read them): with the
    // variant that shows them, so that every trace keeps its one pipeline.
    transparency.occlusionRecords =
        alphaInReflections && inputs.modelOcclusions && settings::useAlphaOcclusion(registry);
    macros.setEmptyMacro("USE_ALPHA_OCCLUSION", transparency.occlusionRecords);
    return transparency;
}

GIBase::PathtraceParameters GIBase::pathtraceBlock(const GiFrameInputs& inputs, const TraceSwitches& switches,
                                                   const TraceTransparency& transparency) const
{
    const world::Camera& camera = *inputs.camera;
    const bool specular = switches.specular;
    const glm::vec2 shading = traceResolution(inputs);
    const bool alphaHq = transparency.alphaHq;
    PathtraceParameters block;
    const glm::mat3 rotation = camera.getRotationMat3();
    block.inverseRotation = glm::mat4(glm::inverse(rotation));
    block.rotation = glm::mat4(rotation);
    if (inputs.sunShadowMap) {
        block.sunShadowMatrix = inputs.sunShadowMatrix;
        block.sunShadowMatrixInverseTranspose = glm::transpose(glm::inverse(inputs.sunShadowMatrix));
    }
    block.inverseView = camera.getInverseViewMatrix();
    block.xyToPos = camera.getXYToPos();
    if (glm::length(inputs.sunDirection) > 0.0f) {
        block.sunDirection = glm::vec4(glm::normalize(inputs.sunDirection), 0.0f);
    }
    block.sunColor = glm::vec4(inputs.sunColor, 0.0f);
    block.shadingResolution = glm::uvec2(shading);
    block.inverseShadingResolution = 1.0f / shading;
    block.eye = glm::vec4(camera.getPosition(), 1.0f);
    block.depthToPos = camera.getDepthToPos();
    // Each ray's first numbers come from the blue-noise sampler: the diffuse rays' from its 64
    // sample tables, the reflections' by how many of the view's pixels share one traced pixel.
    block.sampleIndex = switches.sampleIndex.value_or(
        specular && m_denoiserConfig != settings::DenoiserConfig::OFF ? 0u : m_renderingMode.currentFrameSampleIndex());
    block.rayRange = specular ? settings::getGiReflectionRange(registry) : settings::getGiDiffuseRange(registry);
    // The transparent layers' reflections from their first layer on, or any at the higher
    // detail levels, take the sun's height and the ambient brightness, as the diffuse rays and
    // the reflections whose paths go on do.
    if (alphaHq || !specular || (!switches.alpha && pathBounces(TracedPass::Specular) > 0)) {
        block.sunHeight = std::max(block.sunDirection.y, 0.0f);
        block.ambientBrightness = settings::getAmbientBrightness(registry);
    }
    const float tanHalf =
        std::max(std::tan(camera.getHorizontalFov() * 0.5f), std::tan(camera.getVerticalFov() * 0.5f));
    block.coneSpread = 1.6f * std::max(1.0f / shading.x, 1.0f / shading.y) * tanHalf;
    block.projectionType = int32_t(camera.getProjectionType());
    block.lightBrightness = registry.r_lightBrightness.value;
    block.randomSeed =
        uint32_t(RenderingMode::GeneratePerFrameRandomNumberGenerationSeed(m_renderingMode.currentFrameSampleIndex()));
    if (transparency.seesTransparent) {
        block.alphaIblAmount = settings::getAlphaIblAmbientAmount(registry);
    }
    return block;
}

void GIBase::attachTraceBlock(rhi::DrawCall& call, const GiFrameInputs& inputs, const TraceHistory& lastHistory,
                              uint32_t seedOffset, const TraceSwitches& switches,
                              const TraceTransparency& transparency) const
{
    const world::Camera& last = *lastHistory.camera;
    const float historyWeight = lastHistory.weight;
    const GBuffer& gBuffer = *inputs.gBuffer;
    const bool specular = switches.specular;
    const bool converging =
        m_renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING
        || m_renderingMode.getQualityState() != settings::QualityState::DEFAULT;
    const settings::QualityState quality = m_renderingMode.getQualityState();
    const bool seesTransparent = transparency.seesTransparent;
    GiTraceParams params;
    params.lastView = last.getViewMatrix();
    params.lastXyToPos = last.getXYToPos();
    params.lastEye = glm::vec4(last.getPosition(), 1.0f);
    params.lastShadingResolution = last.getSubsampleResolution(glm::uvec2(gBuffer.getResolution()), 0);
    params.historyWeight = historyWeight;
    params.maxHistory = converging ? ConvergingHistory : specular ? InteractiveSpecularHistory : InteractiveHistory;
    params.seedOffset = uint32_t(m_diffuseDispatches * 7919u) + seedOffset;
    params.lastProjectionType = int32_t(last.getProjectionType());
    params.hasHistory = m_hasHistory ? 1 : 0;
    params.hasLastScene = inputs.lastScene.isTexture() ? 1 : 0;
    params.iblAmount = settings::getIblAmbientAmount(registry);
    params.specular = specular ? 1 : 0;
    params.halfRes = switches.halfRes ? 1 : 0;
    params.listed = switches.listed ? 1 : 0;
    // Which pixel of each block: the frame's sample index stays 0 while the view moves.
    params.sparse = switches.sparse ? int32_t(1 + SparseTurn(m_diffuseDispatches)) : 0;
    if (seesTransparent) {
        params.alphaLayers = settings::showMultilayeredAlphaEffect(registry, quality) ? MostPanesInReflections : 1;
        params.alphaRayCast = settings::traceOcculsionforAlphaInReflection(registry, quality) ? 1 : 0;
    }
    params.sunShadow.x = inputs.sunShadowNormalOffset;
    params.sunShadow.y = inputs.sunShadowMap ? 1.0f : 0.0f;
    const bool lumaSq = !specular && !switches.halfRes && outputsLumaSq();
    params.history.x = lumaSq && m_lumaSqHistory ? 1 : 0;
    params.history.y = lastHistory.carried ? 1 : 0;
    params.history.w = lumaSq ? 1 : 0;
    // The sampler's tiles are shifted by the accumulation (and the trace), so that each
    // accumulation of the view, each interactive frame among them, and each trace of a frame sees
    // other numbers. The diffuse traces of an accumulation take their own sample indices over the
    // same tiles: a pixel's samples are then the first of its sequence, spread over the lobe.
    const uint32_t shift = BlueNoiseTileShift(m_accumulation, switches.sampleIndex ? 0u : seedOffset);
    params.blueNoiseShift = glm::uvec2(shift & 0xffffu, shift >> 16);

    call.attachResource("GiTraceParams", rhi::DataBlock<128>::fromValue(params));
}

void GIBase::bindTraceInputs(rhi::DrawCall& call, const GiFrameInputs& inputs, const TraceHistory& lastHistory,
                             const TraceSwitches& switches, const rhi::RenderTarget& cache,
                             const rhi::RenderTarget& distances, const rhi::RenderTarget& history,
                             bool occlusionRecords, rhi::shader::UberParams& macros)
{
    const GBuffer& gBuffer = *inputs.gBuffer;
    const world::Camera& camera = *inputs.camera;
    const bool specular = switches.specular;
    lighting::bindStorageImage(call, "RayCache", cache, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::RGBA32F);
    lighting::bindStorageImage(call, "Distance", distances, rhi::ImageAccessType::WRITE, rhi::ImageUnitFormat::R32F);
    // Read and written in place where the switch says so: the history's squared brightness lies
    // at each pixel. Always bound, so that every trace has one pipeline.
    lighting::bindStorageImage(call, "VarianceResultBuffer", m_lumaSqTexture, rhi::ImageAccessType::READ_WRITE,
                               rhi::ImageUnitFormat::R32F);
    const rhi::SamplerSpecification nearest = lighting::nearestClampSampler();
    call.uniformSampler("GbufferDepthNormals", inputs.depthNormals, nearest);
    call.uniformSampler("GeometricNormals", gBuffer[GBufferTarget::GEOMETRIC_NORMAL], nearest);
    call.uniformSampler("AlbedoTex", gBuffer[GBufferTarget::ALBEDO_MATERIAL], nearest);
    call.uniformSampler("HistoryBuffer", history, nearest);
    // The distances a trace writes are never the ones it reads.
    call.uniformSampler("HistoryDistance", lastHistory.distances.isTexture() ? lastHistory.distances : m_distances,
                        nearest);
    // Without a last scene the history cache stands in (it is not read: hasLastScene is 0).
    call.uniformSampler("LastScene", inputs.lastScene.isTexture() ? inputs.lastScene : history,
                        rhi::SamplerSpecification::LinearClampToEdge);
    call.uniformSampler("SkyboxShading", std::static_pointer_cast<rhi::TextureBase>(inputs.skybox),
                        inputs.skybox->getSamplingParameters());
    // The diffuse samples are held within a bound of the view's exposed brightness (read where a
    // trace stores samples: the probe grid's traces do not).
    macros.setEmptyMacro("EXPOSED_SAMPLES", inputs.exposureTexture != nullptr);
    if (inputs.exposureTexture) {
        call.uniformSampler("ExposureSampler", std::static_pointer_cast<rhi::TextureBase>(inputs.exposureTexture),
                            nearest, rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
    }
    if (occlusionRecords) {
        // Declared where the rays see panes: on the hardware structure.
        call.storageBuffer("OcclusionDirections", inputs.modelOcclusions,
                           rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false,
                           rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
    }
    // Always bound, so that a world without the sun's map (an empty one, before its model
    // arrives) traces with the pipeline of the world that has it.
    const std::shared_ptr<rhi::Texture2D>& sunShadowMap =
        inputs.sunShadowMap ? inputs.sunShadowMap : sunShadowMapStandIn();
    call.uniformSampler("SunShadowMap", std::static_pointer_cast<rhi::TextureBase>(sunShadowMap),
                        sunShadowMap->getSamplingParameters());
    // Likewise the lightmaps' format, before their maintainer (made with the world's first
    // meshlets) or its array exists; it binds its array over the stand-in.
    macros.setConstant("MAPLETFORMAT", int(maplets::LightmapMaintainer::LightmapFormat));
    if (!m_lightmapsStandIn) {
        m_lightmapsStandIn = maplets::allocateMapletArrayStandIn(*this, maplets::LightmapMaintainer::LightmapFormat);
    }
    call.uniformSampler("Lightmaps", m_lightmapsStandIn, rhi::SamplerSpecification(0),
                        rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
    if (!m_blueNoiseSampler) {
        m_blueNoiseSampler = std::make_unique<BlueNoiseSampler>(fboManager->getGPUResourceAllocator(), registry);
    }
    BlueNoiseSampler::Setup(call, registry,
                            specular ? BlueNoiseSampler::VariantForUpsample(camera.getUpsampleFactor())
                                     : BlueNoiseSampler::SppVariant::SPP_64);
    macros.setEmptyMacro("BLUE_NOISE_SAMPLER", true);
}

uint32_t GIBase::BlueNoiseTileShift(uint32_t accumulation, uint32_t trace) noexcept
{
    uint32_t x = accumulation * 0x9e3779b9u ^ (trace + 0x7f4a7c15u);
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    // Within the sampler's tiles of 128 x 128 pixels.
    return (x & 127u) | (((x >> 16) & 127u) << 16);
}

const std::shared_ptr<rhi::Texture2D>& GIBase::sunShadowMapStandIn()
{
    if (!m_sunShadowMapStandIn) {
        m_sunShadowMapStandIn = hwrt::allocateSunShadowMapStandIn(*this, "GI::SunShadowMapStandIn");
    }
    return m_sunShadowMapStandIn;
}

bool GIBase::traceSample(const GiFrameInputs& inputs, const TraceHistory& lastHistory, uint32_t sample,
                         const rhi::RenderTarget& distances, TracedPass pass, std::optional<uint32_t> sampleIndex)
{
    float historyWeight = lastHistory.weight;
    const GBuffer& gBuffer = *inputs.gBuffer;
    const bool specular = pass == TracedPass::Specular;
    rhi::RenderTarget& history = specular ? m_specularCache : m_diffuseRayCache;
    // While the view moves the reflections are traced at half resolution, one pixel of each 2 x 2
    // block a frame.
    const bool halfRes =
        specular
        && settings::useHalfRes(m_denoiserConfig, settings::GiPassType::SPECULAR, m_renderingMode.getQualityState());
    // The view moving at the interactive quality: the diffuse light one pixel of each 4 x 4 block a
    // frame, the reflections one texel of each 2 x 2 block of their half-size cache.
    const bool sparse = (!specular || halfRes) && sparseTrace(inputs);
    const glm::vec2 ratio(halfRes ? 0.5f : 1.0f);
    const rhi::RenderTarget cache = requestTarget(gBuffer, specular ? "SpecularRayCastResult" : "GiDiffuseRayCache",
                                                  rhi::TextureFormat::RGBA_32F, ratio);
    if (!history.isTexture() || history.getTargetTextureResolution() != cache.getTargetTextureResolution()) {
        // The first frame of a pass, or one at the other resolution: an empty history of the
        // cache's size.
        history = requestTarget(gBuffer, specular ? "SpecularRayCastResult" : "GiDiffuseRayCache",
                                rhi::TextureFormat::RGBA_32F, ratio);
        executor.clearRenderTargets(history);
        historyWeight = 0.0f;
    }

    const glm::vec2 traced = traceResolution(inputs);
    glm::uvec2 dispatch(traced);
    if (halfRes) {
        dispatch = (dispatch + 1u) / 2u;
    }
    if (sparse) {
        const uint32_t block = halfRes ? 2u : SparseDiffuseBlock;
        dispatch = (dispatch + block - 1u) / block;
    }
    if (specular) {
        m_sparseReflectionTurn = sparse ? std::optional(SparseTurn(m_diffuseDispatches)) : std::nullopt;
    }
    const bool raysOnly = registry.r_giForceSsRaysOnly.value;
    rhi::shader::UberParams macros;
    rhi::DrawCall call = prepareTraceCall(
        inputs, {lastHistory.camera, lastHistory.distances, historyWeight}, sample + (specular ? 0x5bd1e995u : 0u),
        {specular, halfRes, marches(inputs, dispatch) && !raysOnly, false, false, sampleIndex, sparse}, cache,
        distances, history, macros);
    call.setupRaytracingDispatch(glm::uvec3(dispatch, 1), 1);
    if (!specular) {
        m_diffuseSampleIndices.push_back(
            {AttachedPathtraceParameters(call).value_or(PathtraceParameters()).sampleIndex});
    }
    const MarchResult march = traceScreenSpace(inputs, call, macros, dispatch, pass, raysOnly);
    if (march != MarchResult::AllAnswered
        && !pathTracePass(call, macros, pass, glm::uvec2(traced), inputs.camera->getUpsampleFactor())) {
        return false;
    }
    m_diffuseDispatches += specular ? 0 : 1;
    history = cache;
    if (!specular) {
        m_lumaSqWritten = outputsLumaSq();
    }
    return true;
}

uint32_t GIBase::SparseTurn(uint64_t dispatches) noexcept
{
    return uint32_t(dispatches & 15u);
}

glm::ivec2 GIBase::SparseTurnOffset(uint32_t turn) noexcept
{
    // The trace's order of a block's places (GiTraceCommon.glsl).
    constexpr std::array<glm::ivec2, 4> Turns = {glm::ivec2(0, 0), glm::ivec2(1, 1), glm::ivec2(1, 0),
                                                 glm::ivec2(0, 1)};
    return Turns[turn & 3u];
}

bool GIBase::sparseTrace(const GiFrameInputs& inputs) const
{
    // The camera moved since the previous frame: a still view interrupted for another reason (the
    // sun's turn, a timed interruption) keeps tracing every pixel.
    const world::Camera& last = *inputs.lastCamera;
    const bool moved = inputs.camera->getViewMatrix() != last.getViewMatrix()
                       || inputs.camera->getUnjitteredProjectionMat4() != last.getUnjitteredProjectionMat4();
    return moved && !inputs.capturing && m_renderingMode.getQualityState() == settings::QualityState::DEFAULT
           && m_renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::INTERRUPTED
           && !outputsLumaSq() && !registry.vr_hmd.value
           && !(inputs.stereoRecycler && inputs.stereoRecycler->isActiveAndEnabled());
}

bool GIBase::outputsLumaSq() const
{
    return m_denoiserConfig == settings::DenoiserConfig::OFF
           && m_renderingMode.getQualityState() != settings::QualityState::DEFAULT;
}

int GIBase::pathBounces(TracedPass pass) const
{
    static constexpr std::array<settings::GiPassType, 3> Types = {
        settings::GiPassType::DIFFUSE, settings::GiPassType::SPECULAR, settings::GiPassType::ALPHA};
    return settings::getNumGiBounces(registry, m_renderingMode.getQualityState() != settings::QualityState::DEFAULT,
                                     Types[size_t(pass)]);
}

bool GIBase::pathTracePass(rhi::DrawCall& call, rhi::shader::UberParams& macros, TracedPass pass, glm::uvec2 traced,
                           glm::vec2 upsample)
{
    // Water beside the panes takes a variant of the traces of its own (its rays then see one water
    // surface more), where the structure holds water: the march through the view keeps its
    // pipeline.
    const settings::QualityState quality = m_renderingMode.getQualityState();
    const bool water = rayTracingMode() == HardwareRayTracing
                       && settings::showAlphaMaterialInReflections(registry, executor)
                       && settings::showExtraWaterLayerinReflections(registry, quality);
    macros.setEmptyMacro("SEPARATE_WATER", water);
    // A path goes on from the hidden surfaces it meets as often as the pass and detail level say.
    const int bounces = pathBounces(pass);
    macros.setConstant("NUM_BOUNCES", bounces);
    const auto raysPerPath = uint32_t(bounces + 1);
    // While a fixed-rate video blends the structure of its last update into the newest one, the
    // reflections are traced against both.
    const float blendWeight = getAccelerationStructureBlendWeight();
    const bool blending = blendWeight > 0.0f && pass != TracedPass::Diffuse
                          && m_renderingMode.getQualityState() != settings::QualityState::DEFAULT;
    macros.setEmptyMacro("BVH_BLENDING", blending);
    if (pass == TracedPass::Alpha) {
        // The transparent layers' reflections see the hidden hits as the sky and the view show
        // them; where reflections show transparent surfaces they tell a pane by its face's material.
        macros.setEmptyMacro("GI_HIT_ALBEDO", settings::showAlphaMaterialInReflections(registry, executor));
        const bool ran = traceRays(call, TraceShader, macros, raysPerPath, false);
        if (ran && blending) {
            traceBlendingIteration(call, macros, raysPerPath, blendWeight, upsample);
        }
        m_listedRayCount.reset();
        return ran;
    }
    // Hidden hits take the artificial lights from the lightmaps (a stand-in before their array),
    macros.setEmptyMacro("USE_LIGHTMAPS", settings::useBvhLightmaps(registry));
    // and their albedo and emission from their faces' materials; in the white styles, whose
    // view draws every surface white, the view's albedo.
    macros.setEmptyMacro("GI_HIT_ALBEDO", true);
    macros.setEmptyMacro("WHITE_MODE", registry.r_paperModelMode.value || registry.r_polystyrolMode.value);
    if (m_psf && m_psf->isEnabled()) {
        m_psf->setSharedUberParams(macros, false);
        m_psf->setSharedResourceBindings(call);
    }
    if (m_ddgi && m_ddgi->isSecondaryRayShadingEnabled()) {
        macros.setEmptyMacro("DDGI_SECONDARY_RAYS", true);
        m_ddgi->setSharedUberParams(macros);
        m_ddgi->setSharedResourceBindings(call);
    }
    bindRayQueries(call, macros, pass, traced);
    const bool ran = traceRays(call, TraceShader, macros, raysPerPath, false);
    if (ran && blending) {
        traceBlendingIteration(call, macros, raysPerPath, blendWeight, upsample);
    }
    m_listedRayCount.reset();
    if (ran && usesRayQueries(pass) && m_meshletBBBvh->getCaptureState() == hwrt::MeshletCaptureState::Capturing) {
        // A reflection's ray weighs more than a diffuse one.
        m_meshletBBBvh->traceMeshletRayQueries(false, pass == TracedPass::Specular ? 4 : 1);
    }
    return ran;
}

bool GIBase::traceBlendingIteration(const rhi::DrawCall& first, const rhi::shader::UberParams& macros,
                                    uint32_t raysPerPath, float blendWeight, glm::vec2 upsample)
{
    rhi::DrawCall call = first.shallowCopy();
    rhi::shader::UberParams blendingMacros = macros;
    blendingMacros.setEmptyMacro("BLENDING_PASS", true);
    // The cache holds the newest structure's result, which this trace blends its own into.
    if (const rhi::ResourceEntry* entry = call.attachedResource("RayCache")) {
        if (const auto* image = std::get_if<rhi::TextureImageBinding>(&entry->value)) {
            rhi::TextureImageBinding readWrite = *image;
            readWrite.access = rhi::ImageAccessType::READ_WRITE;
            call.uniformImageTexture("RayCache", readWrite, true);
        }
    }
    if (std::optional<PathtraceParameters> block = AttachedPathtraceParameters(call)) {
        block->blendWeight = blendWeight;
        // The second trace's rays take their first numbers from further on in the sampler's
        // sequence: 16 samples on, 32 where more than two of the view's pixels share a traced one.
        block->sampleIndex += upsample.x * upsample.y > 2.0f ? 32u : 16u;
        call.attachResource("PathtraceParams", rhi::DataBlock<128>::fromValue(*block));
    }
    return traceRays(call, TraceShader, blendingMacros, raysPerPath, true);
}

std::optional<GIBase::PathtraceParameters> GIBase::AttachedPathtraceParameters(const rhi::DrawCall& call)
{
    const rhi::ResourceEntry* entry = call.attachedResource("PathtraceParams");
    const auto* traced = entry ? std::get_if<rhi::DataBlock<128>>(&entry->value) : nullptr;
    if (!traced || traced->size != sizeof(PathtraceParameters)) {
        return std::nullopt;
    }
    PathtraceParameters block;
    std::memcpy(&block, traced->bytes(), sizeof(block));
    return block;
}

void GIBase::bindRayQueries(rhi::DrawCall& call, rhi::shader::UberParams& macros, TracedPass pass,
                            glm::uvec2 resolution)
{
    if (rayTracingMode() != HardwareRayTracing) {
        return;
    }
    if (usesRayQueries(pass)) {
        m_meshletBBBvh->setupRayQueriesForDrawCall(
            call, macros, resolution, m_renderingMode.getQualityState() == settings::QualityState::HQ_CAPTURING);
        m_rayQueriesRequested = true;
        return;
    }
    // The hardware traces always declare the requests, so that they share one pipeline whether
    // the boxes ask for rays or not: without them no tile asks, into stand-ins.
    if (!m_rayQueryStandIn) {
        const rhi::BufferUsageFlags usage =
            rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_DST;
        m_rayQueryStandIn = allocateBufferPtr<rhi::SSBO>("GI::RayQueryStandIn", 32, nullptr, usage,
                                                         rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    }
    const auto readWrite = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ)
                           | rhi::BufferAccessDirectionFlagBits::WRITE;
    call.storageBuffer("RayQueryRequestCounter", m_rayQueryStandIn, readWrite, false, {});
    call.storageBuffer("RayQueryData", m_rayQueryStandIn, readWrite, false, {});
    call.attachResource("RayQueryParams", rhi::DataBlock<64>::fromValue(hwrt::MeshletBoundingBoxBvh::RayQueryParams{}));
    macros.setEmptyMacro("USE_RAY_QUERIES", true);
}

bool GIBase::usesRayQueries(TracedPass pass) const
{
    const int32_t mode = registry.r_meshletRayQueries.value;
    return m_meshletBBBvh && rayTracingMode() == HardwareRayTracing
           && (mode == 1 || (mode == 2 && pass == TracedPass::Specular))
           && m_meshletBBBvh->rayQueriesActive(int32_t(m_renderingMode.getQualityState()));
}

bool GIBase::screenSpaceTracingActive() const noexcept
{
    return m_screenSpaceTracing && getGPUResourceAllocator() && !bvhTracingOnlyFrame();
}

bool GIBase::marches(const GiFrameInputs& inputs, glm::uvec2 grid) const noexcept
{
    if (!inputs.depthHierarchy.isTexture() || !inputs.depthNormals.isTexture()) {
        return false;
    }
    // The list packs a pixel into 16 bits an axis.
    return screenSpaceTracingActive() && grid.x > 0 && grid.y > 0 && grid.x <= 0xffffu && grid.y <= 0xffffu;
}

namespace {

constexpr rhi::BufferUsageFlags MarchListUsage =
    rhi::BufferUsageFlags(int(rhi::BufferUsageFlagBits::STORAGE) | int(rhi::BufferUsageFlagBits::TRANSFER_DST)
                          | int(rhi::BufferUsageFlagBits::TRANSFER_SRC));

} // namespace

const std::shared_ptr<rhi::SSBO>& GIBase::requestPathRaysCounterBuffer(TracedPass pass)
{
    std::shared_ptr<rhi::SSBO>& counter = m_missedRays[size_t(pass)];
    if (!counter) {
        counter = allocateBufferPtr<rhi::SSBO>(MissedRayBufferNames[size_t(pass)], 4, nullptr, MarchListUsage,
                                               rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    }
    return counter;
}

const std::shared_ptr<rhi::SSBO>& GIBase::allocateRayLocationBuffer(uint64_t pixels)
{
    const uint64_t bytes = std::max<uint64_t>(pixels, 1) * 4;
    if (!m_rayLocations || m_rayLocations->getSize() < bytes) {
        m_rayLocations.reset();
        m_rayLocations = allocateBufferPtr<rhi::SSBO>("GI::PathraysLocations", unsigned(bytes), nullptr, MarchListUsage,
                                                      rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    }
    return m_rayLocations;
}

GIBase::MarchResult GIBase::traceScreenSpace(const GiFrameInputs& inputs, rhi::DrawCall& call,
                                             rhi::shader::UberParams& macros, glm::uvec2 grid, TracedPass pass,
                                             bool raysOnly)
{
    const size_t kind = size_t(pass);
    m_marched[kind] = false;
    const std::shared_ptr<rhi::SSBO>& counter = requestPathRaysCounterBuffer(pass);
    const auto readWrite = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ)
                           | rhi::BufferAccessDirectionFlagBits::WRITE;
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    if (!marches(inputs, grid)) {
        // The trace reads no list (its parameters say so) but binds one: the smallest, unless a
        // march made one before.
        call.storageBuffer("FragList", allocateRayLocationBuffer(1), read, false, {});
        call.storageBuffer("NumMissedRaysBuffer", counter, read, false, {});
        return MarchResult::NotMarched;
    }
    if (!raysOnly) {
        allocateRayLocationBuffer(uint64_t(grid.x) * grid.y);
        // Emptied in the device's order of work: a clear from the host could land before the
        // previous frame's march has run.
        rhi::shader::UberParams resetMacros;
        resetMacros.setEmptyMacro("RESET_LIST", true);
        rhi::DrawCall reset;
        reset.setShader(MarchShader, resetMacros);
        reset.setupComputeDispatchGroups(glm::uvec3(1, 1, 1));
        reset.storageBuffer("NumMissedRaysBuffer", counter, rhi::BufferAccessDirectionFlagBits::WRITE, true, {});
        executor.executeDrawCall(reset);
    }

    // The march reads what the trace reads; what it does not need it may leave unbound.
    rhi::DrawCall marchCall = call.shallowCopy();
    for (int32_t i = 0; i < marchCall.numResources; ++i) {
        marchCall.resources[size_t(i)].flags |= rhi::BindingFlagBits::OPTIONAL;
    }
    rhi::shader::UberParams marchMacros = macros;
    marchMacros.setEmptyMacro("SS_RAYS_ONLY", raysOnly);
    marchCall.setShader(MarchShader, marchMacros);
    marchCall.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(grid, 1), glm::uvec3(8, 8, 1));
    GiScreenSpaceParams params;
    params.grid = grid;
    marchCall.attachResource("GiScreenSpaceParams", rhi::DataBlock<128>::fromValue(params));
    // The hierarchy's camera is this frame's: the cache holds this frame's depth.
    const world::Camera& current = *inputs.camera;
    const int samples =
        pass == TracedPass::Diffuse ? settings::getNumDiffSpp(registry, m_renderingMode.getQualityState()) : 0;
    // The march's rays are the trace's: they take its sample index.
    const std::optional<PathtraceParameters> traced = AttachedPathtraceParameters(call);
    const GiParams block = ScreenSpaceParameters(
        pass, current, current, grid, inputs.depthNormals.getTargetTextureResolution(),
        traced ? traced->sampleIndex : m_renderingMode.currentFrameSampleIndex(), float(samples), &current);
    marchCall.attachResource("GiParams", rhi::DataBlock<128>::fromValue(block));
    if (pass == TracedPass::Diffuse && !m_diffuseSampleIndices.empty()) {
        m_diffuseSampleIndices.back().marched = block.sampleIndex;
    }
    const rhi::SamplerSpecification nearest = lighting::nearestClampSampler();
    marchCall.uniformSampler("TraceDepthHierarchy", inputs.depthHierarchy, nearest);
    marchCall.uniformSampler("TraceDepthBottomTexture", inputs.depthNormals, nearest);
    if (!raysOnly) {
        marchCall.storageBuffer("FragList", m_rayLocations, rhi::BufferAccessDirectionFlagBits::WRITE, true, {});
        marchCall.storageBuffer("NumMissedRaysBuffer", counter, readWrite, true, {});
    }
    executor.executeDrawCall(marchCall);
    m_marched[kind] = true;
    if (raysOnly) {
        return MarchResult::AllAnswered;
    }
    call.storageBuffer("FragList", m_rayLocations, read, false, {});
    call.storageBuffer("NumMissedRaysBuffer", counter, read, false, {});
    m_listedRayCount = counter;
    return MarchResult::Listed;
}

GIBase::GiParams GIBase::ScreenSpaceParameters(TracedPass pass, const world::Camera& current,
                                               const world::Camera& hierarchy, glm::uvec2 grid,
                                               glm::uvec2 depthResolution, unsigned sampleIndex, float diffuseSamples,
                                               const world::Camera* alternative)
{
    GiParams block;
    block.hierarchyProjection = hierarchy.getProjectionMatrix();
    block.hierarchyInverseProjection = hierarchy.getInverseProjMatrix();
    block.currentViewToHierarchyView = hierarchy.getViewMatrix() * current.getInverseViewMatrix();
    block.currentPixelsToHierarchyView =
        block.currentViewToHierarchyView * glm::inverse(current.getPixelProjectionMat4());
    if (pass == TracedPass::Alpha && alternative) {
        block.alternativeView = alternative->getViewMatrix() * hierarchy.getInverseViewMatrix();
    }
    if (pass == TracedPass::Diffuse) {
        block.projectionToTracePixels = world::Camera::GetProjToPixels(grid) * hierarchy.getProjectionMatrix();
        block.diffuseSamples = diffuseSamples;
    }
    if (depthResolution.x > 0 && depthResolution.y > 0) {
        block.projectionToDepthPixels = hierarchy.getSubsampleMatrix() * world::Camera::GetProjToPixels(depthResolution)
                                        * hierarchy.getProjectionMatrix();
    }
    const glm::vec2 shading = glm::max(current.getShadingResolution(0), glm::vec2(1.0f));
    block.shadingResolution = glm::uvec2(shading);
    block.inverseShadingResolution = 1.0f / shading;
    block.depthToPos = hierarchy.getDepthToPos();
    block.traceResolution = glm::vec2(grid);
    block.sampleIndex = pass == TracedPass::Alpha ? 0u : sampleIndex;
    block.projectionType = int32_t(hierarchy.getProjectionType());
    if (current.getProjectionType() == ProjectionType::Orthographic) {
        block.fovFactor = 1.0f;
    } else {
        const double widest = std::max(double(current.getHorizontalFov()), double(current.getVerticalFov()));
        block.fovFactor = float(std::tan(widest / 2.0));
    }
    return block;
}

std::optional<uint32_t> GIBase::downloadListedRayCount(TracedPass pass) const
{
    const size_t kind = size_t(pass);
    if (!m_marched[kind] || !m_missedRays[kind]) {
        return std::nullopt;
    }
    uint32_t count = 0;
    executor.downloadBufferContents(*m_missedRays[kind], &count, 4, 0);
    return count;
}

void GIBase::PackForFilter(rhi::RenderExecutor& executor, const rhi::RenderTarget& rayCache,
                           const rhi::RenderTarget& distances, const rhi::RenderTarget& depthNormals,
                           const rhi::RenderTarget& packed, glm::uvec2 size, const rhi::RenderTarget& lumaSq,
                           const rhi::RenderTarget& variance)
{
    const glm::ivec4 resolution(glm::max(size, glm::uvec2(1)), 0, 0);
    rhi::DrawCall call;
    const bool svgf = lumaSq.isTexture() && variance.isTexture();
    rhi::shader::UberParams macros;
    macros.setEmptyMacro("SVGF", svgf);
    call.setShader(PrefilterShader, macros);
    if (svgf) {
        call.uniformSampler("LumaSqTex", lumaSq, lighting::nearestClampSampler());
        lighting::bindStorageImage(call, "VarianceOut", variance, rhi::ImageAccessType::WRITE,
                                   rhi::ImageUnitFormat::R32F);
    }
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(glm::uvec2(resolution), 1), glm::uvec3(8, 8, 1));
    lighting::bindStorageImage(call, "RadianceImage", rayCache, rhi::ImageAccessType::READ,
                               rhi::ImageUnitFormat::RGBA32F);
    call.uniformSampler("DistanceTex", distances, lighting::nearestClampSampler());
    call.uniformSampler("GbufferDepthNormals", depthNormals, lighting::nearestClampSampler());
    lighting::bindStorageImage(call, "BlurredResultOut", packed, rhi::ImageAccessType::WRITE,
                               rhi::ImageUnitFormat::RGBA32UI);
    call.attachResource("GiBlurPrefilterParams", rhi::DataBlock<128>::fromValue(resolution));
    executor.executeDrawCall(call);
}

glm::uvec2 GIBase::FilteredSize(const rhi::RenderTarget& source, const rhi::RenderTarget& output,
                                const world::Camera& camera)
{
    const glm::uvec2 sourceSize = glm::max(source.getTargetTextureResolution(), glm::uvec2(1));
    const glm::uvec2 outputSize = glm::max(output.getTargetTextureResolution(), glm::uvec2(1));
    const glm::vec4 shading = camera.getShadingResolutionSubSampleRatio(0);
    // As the shader takes it (a ratio above 1 covers the whole source), with a texel's margin for
    // the device's rounding of the product.
    const glm::vec2 ratio = shading.z > 0.0f && shading.w > 0.0f
                                ? glm::min(glm::vec2(shading.z, shading.w), glm::vec2(1.0f))
                                : glm::vec2(1.0f);
    const glm::uvec2 filtered(glm::ceil(glm::vec2(sourceSize) * ratio - 1e-3f) + 1.0f);
    return glm::max(glm::min(glm::min(filtered, sourceSize), outputSize), glm::uvec2(1));
}

void GIBase::FilterPass(rhi::RenderExecutor& executor, const rhi::RenderTarget& source, const rhi::RenderTarget& output,
                        const rhi::RenderTarget& rayCache, const world::Camera& camera, const FilterPassSetup& setup)
{
    GiBlurAssembleParams params;
    params.shadingResolutionRatio = camera.getShadingResolutionSubSampleRatio(0);
    rhi::shader::UberParams macros;
    macros.setEmptyMacro("LAST_PASS", setup.lastPass);
    macros.setEmptyMacro("SVGF", setup.capturing);
    const bool variance = setup.capturing && setup.variance.isTexture() && setup.varianceOut.isTexture();
    macros.setEmptyMacro("VARIANCE_GUIDED", variance);
    if (setup.capturing) {
        params.step = setup.step;
        if (setup.taps) {
            std::copy_n(setup.taps->begin(), std::min(setup.taps->size(), params.taps.size()), params.taps.begin());
        }
        macros.setConstant("MAX_SAMPLES", int(params.taps.size()));
    } else {
        params.jitter = JitterRow(setup.sampleIndex);
        const int entries = setup.positions && setup.positions->buffer
                                ? int(setup.positions->buffer->getSize() / sizeof(glm::ivec4))
                                : 0;
        macros.setConstant("MAX_SAMPLES", entries > 0 ? setup.positions->sampleCount : 0);
        macros.setConstant("SAMPLE_POSITION_UBO_SIZE", std::max(entries, 1));
        macros.setEmptyMacro("FINE_FALLBACK", setup.fineFallback && entries > 0);
    }
    if (setup.lastPass) {
        params.halton = SamplingPatterns::Halton(setup.sampleIndex, 2);
    }
    macros.setConstant("LOCAL_SIZE_XY", 8u);
    const bool packedOut = !rayCache.isTexture();
    macros.setEmptyMacro("PACKED_OUT", packedOut);
    rhi::DrawCall call;
    call.setShader(FilterShader, macros);
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(FilteredSize(source, output, camera), 1),
                                                   glm::uvec3(8, 8, 1));
    call.uniformSampler("Source", source, lighting::nearestClampSampler());
    if (!setup.capturing && setup.positions && setup.positions->buffer) {
        call.uniformBuffer("SamplePositionUbo", setup.positions->buffer);
    }
    if (packedOut) {
        lighting::bindStorageImage(call, "BlurredPingPongOut", output, rhi::ImageAccessType::WRITE,
                                   rhi::ImageUnitFormat::RGBA32UI);
    } else {
        lighting::bindStorageImage(call, "OutputImage", output, rhi::ImageAccessType::WRITE,
                                   rhi::ImageUnitFormat::RGBA32F);
        lighting::bindStorageImage(call, "SampleCounts", rayCache, rhi::ImageAccessType::READ,
                                   rhi::ImageUnitFormat::RGBA32F);
    }
    if (variance) {
        call.uniformSampler("VarianceTex", setup.variance, lighting::nearestClampSampler());
        lighting::bindStorageImage(call, "VarianceOut", setup.varianceOut, rhi::ImageAccessType::WRITE,
                                   rhi::ImageUnitFormat::R32F);
        params.varianceSigma = VarianceStoppingSigma;
    }
    call.attachResource("GiBlurAssembleParams", rhi::DataBlock<128>::fromValue(params));
    executor.executeDrawCall(call);
}

// ---- Reflections of transparent surfaces -----------------------------------------------------

GIBase::AlphaRayRequests::AlphaRayRequests(const rhi::RenderTarget& target, RequestType requestType,
                                           const glm::ivec2& layers)
    : requests(target)
    , type(requestType)
    , firstLayer(layers.x)
    , layerCount(layers.y)
{
}

rhi::RenderTarget GIBase::renderAlphaReflections(const AlphaRayRequests& requests, const GiFrameInputs& inputs,
                                                 settings::ReflectionMode mode)
{
    if (!inputs.gBuffer || !inputs.camera || !inputs.lastCamera || !inputs.skybox) {
        return rhi::RenderTarget();
    }
    const rhi::RenderTarget result =
        requestTarget(*inputs.gBuffer, "AlphaRadianceAndRaysLengths", rhi::TextureFormat::RGBA_32F);
    rhi::ClearInfo clear;
    clear.aspectMask = rhi::ClearInfo::COLOR;
    clear.color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    executor.clearRenderTargets(clear, result);
    renderAlphaReflectionsImpl(requests, inputs, result, mode);
    return result;
}

bool GIBase::traceAlphaRequests(const AlphaRayRequests& requests, const GiFrameInputs& inputs,
                                const rhi::RenderTarget& result, bool screenSpaceOnly)
{
    // The frame's diffuse trace leaves the distances the hits are matched against the last scene
    // by; without it nothing is traced.
    if (!requests.requests.isTexture() || requests.firstLayer >= requests.layerCount || !m_distances.isTexture()
        || !m_diffuseRayCache.isTexture()) {
        return false;
    }
    // The distances of the requests' surfaces are not kept: they are no view's history. The
    // history is not read (its weight is 0); the diffuse cache stands in for it.
    const rhi::RenderTarget distances = requestTarget(*inputs.gBuffer, "GiAlphaDistances", DistanceFormat);
    rhi::shader::UberParams macros;
    const glm::uvec2 grid(traceResolution(inputs));
    const bool raysOnly = screenSpaceOnly || registry.r_giForceSsRaysOnly.value;
    rhi::DrawCall call =
        prepareTraceCall(inputs, {inputs.lastCamera, m_distances, 0.0f}, 0x27d4eb2fu + uint32_t(requests.firstLayer),
                         {true, false, marches(inputs, grid) && !raysOnly, true, requests.firstLayer == 0}, result,
                         distances, m_diffuseRayCache, macros);
    lighting::bindStorageImage(call, "AlphaRequests", requests.requests, rhi::ImageAccessType::READ,
                               rhi::ImageUnitFormat::RG32UI);
    call.setupRaytracingDispatch(glm::uvec3(grid, 1), 1);
    macros.setEmptyMacro("ALPHA_REQUESTS", true);
    const MarchResult march = traceScreenSpace(inputs, call, macros, grid, TracedPass::Alpha, raysOnly);
    if (march == MarchResult::AllAnswered) {
        return true;
    }
    if (raysOnly) {
        // Without the march (a full flush) the screen answers nothing.
        return false;
    }
    return pathTracePass(call, macros, TracedPass::Alpha, grid, inputs.camera->getUpsampleFactor());
}

std::pair<rhi::RenderTarget, rhi::RenderTarget> GIBase::prefilterDepthNormal(const GiFrameInputs& inputs, bool svgf)
{
    const GBuffer& gBuffer = *inputs.gBuffer;
    const glm::uvec2 size = glm::uvec2(traceResolution(inputs));
    // Each tap of the filter reads one packed texel instead of the cache, the distance and the
    // normal word apart.
    const rhi::RenderTarget packed = requestTarget(gBuffer, "GiBlurred", rhi::TextureFormat::RGBA_32UI);
    rhi::RenderTarget variance;
    if (svgf && m_lumaSqWritten) {
        variance = requestTarget(gBuffer, "GiVarianceTexFiltered", rhi::TextureFormat::R_32F);
    }
    PackForFilter(executor, m_diffuseRayCache, m_distances, inputs.depthNormals, packed, size,
                  variance.isTexture() ? m_lumaSqTexture : rhi::RenderTarget(), variance);
    return {packed, variance};
}

void GIBase::prepareCapturePipelines(const world::Camera& camera)
{
    // A compute pipeline is its shader's and macros' alone: the ray cache stands in for every
    // image the passes read and write.
    const rhi::RenderTarget& any = m_diffuseRayCache;
    if (!any.isTexture()) {
        return;
    }
    rhi::RenderExecutor::PipelinePreparation preparing(executor);
    PackForFilter(executor, any, any, any, any, any.getTargetTextureResolution(), any, any);
    FilterPassSetup setup;
    setup.capturing = true;
    setup.taps = &m_uniformSamplePositions;
    setup.variance = any;
    setup.varianceOut = any;
    for (const bool last : {false, true}) {
        setup.lastPass = last;
        FilterPass(executor, any, any, last ? any : rhi::RenderTarget(), camera, setup);
    }
}

rhi::RenderTarget GIBase::filterDiffuse(const GiFrameInputs& inputs)
{
    const GBuffer& gBuffer = *inputs.gBuffer;
    const world::Camera& camera = *inputs.camera;
    const bool capturing = m_renderingMode.getQualityState() == settings::QualityState::HQ_CAPTURING;
    auto [source, variance] = prefilterDepthNormal(inputs, capturing);
    const std::vector<SamplePositions>& entries =
        samplePositions(registry.vr_hmd.value ? SamplePositionTypes::Vr : SamplePositionTypes::Realtime);
    const int passes = capturing
                           ? CapturePassCount(camera.getShadingResolution(0), registry.r_giWaveletIterationScale.value)
                           : int(entries.size());
    FilterPassSetup setup;
    setup.capturing = capturing;
    setup.sampleIndex = m_renderingMode.currentFrameSampleIndex();
    // The last pass writes the light with the cache's sample counts; without a pass, that is
    // the packed light as it stands.
    const int last = std::max(passes, 1) - 1;
    for (int pass = 0; pass <= last; ++pass) {
        setup.lastPass = pass == last;
        setup.step = 1 << pass;
        setup.taps = pass < 3 ? &m_uniformSamplePositions : &m_svgfSamplePositions;
        setup.positions = pass < int(entries.size()) ? &entries[size_t(pass)] : nullptr;
        setup.fineFallback = setup.lastPass && passes >= 2;
        const rhi::RenderTarget output =
            setup.lastPass ? requestTarget(gBuffer, "GiDiffuseFiltered", rhi::TextureFormat::RGBA_32F)
                           : requestTarget(gBuffer, "GiBlurredPingPong", rhi::TextureFormat::RGBA_32UI);
        // The variance of each pass's mean guides the next pass.
        setup.variance = variance;
        setup.varianceOut =
            variance.isTexture() ? requestTarget(gBuffer, "SvgfTemp", rhi::TextureFormat::R_32F) : rhi::RenderTarget();
        FilterPass(executor, source, output, setup.lastPass ? m_diffuseRayCache : rhi::RenderTarget(), camera, setup);
        source = output;
        variance = setup.varianceOut;
    }
    m_lastFilter = {passes, capturing, capturing && m_lumaSqWritten};
    m_filteredDiffuse = source;
    return source;
}

void GIBase::overlayToLightBuffer(const rhi::RenderTarget& lightBuffer, const RenderGiResult& result,
                                  const GBuffer& gBuffer, const std::shared_ptr<rhi::UniformBuffer>& cameraUbo,
                                  const std::shared_ptr<rhi::Texture2D>& brdfLookup) const
{
    const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];
    if (!result.diffuse.isTexture() || !lightBuffer.isTexture() || !depth.isTexture()) {
        return;
    }
    // The probe grid's light at the view's surfaces stands in for the traced diffuse light.
    rhi::RenderTarget diffuse = result.diffuse;
    const bool probes = m_ddgi && m_ddgi->isPrimaryRayShadingEnabled() && cameraUbo;
    if (probes) {
        diffuse = requestTarget(gBuffer, "GiDDGIResult", rhi::TextureFormat::RGBA_32F);
        m_ddgi->shadePrimaryRays(diffuse, cameraUbo, gBuffer, glm::uvec2(gBuffer.getResolution()));
    }
    rhi::shader::UberParams macros;
    macros.setEmptyMacro("WHITE_MODE", registry.r_paperModelMode.value || registry.r_polystyrolMode.value);
    macros.setEmptyMacro("DDGI_PRIMARY_RAYS", probes);
    const bool specular = result.specular.isTexture() && cameraUbo;
    macros.setEmptyMacro("SPECULAR", specular);
    macros.setEmptyMacro("BRDF_APPROXIMATION", specular && !brdfLookup);
    rhi::DrawCall call;
    call.setShader(OverlayShader, macros);
    call.setRenderTargets(rhi::RenderTargetWithFlags{lightBuffer, rhi::AttachmentLoadStoreFlags{}},
                          rhi::RenderTargetWithFlags{attachStencilOnly(depth), rhi::AttachmentLoadStoreFlags{}});
    call.pipelineState.blend =
        rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                  rhi::BlendFactor::ONE, rhi::ColorChannel::ALL),
                        glm::vec4(0.0f));
    call.pipelineState.depthStencil = rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::LESS, false),
                                                             GBuffer::MaskStencilBit(GBuffer::StencilBits::GEOMETRY));
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    const rhi::SamplerSpecification nearest = lighting::nearestClampSampler();
    call.uniformSampler("DiffuseGi", diffuse, nearest);
    call.uniformSampler("AlbedoTex", gBuffer[GBufferTarget::ALBEDO_MATERIAL], nearest);
    call.uniformSampler("NormalTex", gBuffer[GBufferTarget::NORMAL], nearest);
    if (specular) {
        rhi::UniformBufferBindingDefinition camera;
        camera.buffer = std::static_pointer_cast<rhi::BufferObject>(cameraUbo);
        call.uniformResource("CameraDataUbo", camera);
        call.uniformSampler("SpecularGi", result.specular, nearest);
        if (brdfLookup) {
            call.uniformSampler("BrdfLookupTex", std::static_pointer_cast<rhi::TextureBase>(brdfLookup),
                                brdfLookup->getSamplingParameters());
        }
    }
    executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl::gi
